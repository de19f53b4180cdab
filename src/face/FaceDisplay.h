#pragma once

#include "model/IslandPhase.h"

#include <QColor>
#include <QDateTime>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class CardRegistry;

// The face-scan display: what the island shows while a scan or an enrolment
// runs or reports its outcome, one layout per phase, aligned to the bottom of
// the card's slot. The scanning ring spins and the Touch ID symbol pulses all
// the while they show, and the check mark draws itself from the phase's
// start: the island animates as a whole until then.
class FaceDisplay {
public:
    // Registers the display as the face card's view.
    static void addTo(CardRegistry& cards);

    // Draws `phase`, begun at `phaseStart`, into `slot` at frame time t.
    static void paint(QPainter& painter, const IslandPhase& phase, const QDateTime& phaseStart, const QRectF& slot,
                      double t);
    // Whether frames after t still change.
    static bool animates(const IslandPhase& phase, const QDateTime& phaseStart, double t);

private:
    // An element 58 points square above a title line and, when given, a
    // second line (an empty one still takes its room), centred across `slot`.
    static void stack(QPainter& painter, const QRectF& slot, const std::function<void(const QRectF&)>& top,
                      const QString& title, const std::optional<QString>& sub, const QColor& colour);
};
