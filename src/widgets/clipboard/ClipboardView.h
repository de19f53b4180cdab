#pragma once

#include "model/IslandContent.h"

#include <QPainter>
#include <QRectF>
#include <QString>

class CardRegistry;
class HitRegions;

// The clipboard card: a header ("Nothing copied yet", or "Clipboard" with
// the hint "click to copy") and one row for each of the four newest texts,
// on one line with line feeds shown as spaces and the end cut short.
// Clicking a row copies its text back; for a moment that row reads "Copied"
// in green with a check mark, which grows in from nothing and fades in with
// the copy's spring and shrinks away with the ease-out that ends it (the
// content's CopyMark, read at the frame time). Without a controller in the
// content (a preview) the rows do nothing. Main thread only.
class ClipboardView {
public:
    // Registers the card's painter and its redraws while the mark moves.
    static void addTo(CardRegistry& cards);

    // Fills `slot` with the card at frame time t; records the rows as
    // "clipboard.row.<i>" (0 the newest) when `hits` is given.
    static void paint(QPainter& painter, const IslandContent::Clipboard& content, const QRectF& slot, double t,
                      HitRegions* hits);
    // Seconds between redraws at t: a frame's worth while the mark moves,
    // else 0.
    static double redrawInterval(const IslandContent::Clipboard& content, double t);

    // A text as a row shows it: every line feed a space.
    static QString oneLine(const QString& text);

    static constexpr int kRows = 4;
    static constexpr double kPadding = 18;
    // The system's green, for the copied row.
    static QColor green() { return QColor(48, 209, 88); }
};
