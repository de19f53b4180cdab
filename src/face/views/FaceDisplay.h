#pragma once

#include "face/views/FaceIDDial.h"
#include "model/IslandPhase.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class CardRegistry;
class HitRegions;

// The face-scan display: what the island shows while a scan or an enrolment
// runs or reports its outcome, one layout per phase, aligned to the bottom of
// the card's slot. The scanning ring spins and the Touch ID symbol pulses all
// the while they show, and the check mark draws itself from the phase's
// start: the island animates as a whole until then. The enrolment's dial
// moves all the while it shows, alone: it is the card's one moving part.
class FaceDisplay {
public:
    static constexpr double kDial = 104;
    static constexpr int kDialTicks = 44;
    static constexpr double kDialFrame = 1.0 / 60;

    // Registers the display as the face card's view.
    static void addTo(CardRegistry& cards);

    // Draws `phase`, begun at `phaseStart`, into `slot` at frame time t; the
    // enrolment's dial shows `preview` and springs by `springs` (at rest
    // without), and records its region in `hits` when given.
    static void paint(QPainter& painter, const IslandPhase& phase, const QDateTime& phaseStart, const QRectF& slot,
                      double t, const std::optional<QImage>& preview = std::nullopt,
                      const FaceIDDial::Springs* springs = nullptr, HitRegions* hits = nullptr);
    // Whether frames after t still change as a whole.
    static bool animates(const IslandPhase& phase, const QDateTime& phaseStart, double t);
    // The part of `slot` that moves by itself while `phase` shows: a column
    // as wide as the dial holding it, or nothing.
    static std::optional<QRectF> moving(const IslandPhase& phase, const QRectF& slot);

private:
    // An element 58 points square above a title line and, when given, a
    // second line (an empty one still takes its room), centred across `slot`.
    static void stack(QPainter& painter, const QRectF& slot, const std::function<void(const QRectF&)>& top,
                      const QString& title, const std::optional<QString>& sub, const QColor& colour);
};
