#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

// A one-line text that glides when too long (track titles): still and aligned to the leading edge
// when it fits the width it is given (up to 2 points over, which overhang
// unclipped), otherwise gliding left until its end shows, resting, gliding
// back and resting again, clipped to its frame. The glide is a function of
// the frame time alone (seconds since 2001), so a marquee drawn again with
// the same inputs carries on where it was, and two of them move in step.
class Marquee {
public:
    Marquee(QString text, QFont font, QColor colour, double speed, double pause);

    const QString& text() const { return m_text; }
    const QFont& font() const { return m_font; }

    // The width the text is drawn at (from the shared cache).
    double textWidth() const { return m_width; }
    // Whether it glides in a frame `available` wide.
    bool glides(double available) const;
    // How far left the text is moved at frame time t in a frame `available`
    // wide: 0 when it fits; otherwise −o × travel by the rests and glides.
    double offset(double available, double t) const;
    // The glide's period, 2 × (pause + travel / speed); 0 when it fits.
    double period(double available) const;
    // For how long from frame time t a gliding text stays where it is: the
    // rest of a rest at either end; 0 while it moves (or when it fits).
    double stillFor(double available, double t) const;
    // The line's height: the font's bounding height rounded up to a point.
    double height() const;

    // Draws the line at frame time t with its top-left at frame's, `frame`
    // wide; only a gliding text is clipped to the frame.
    void paint(QPainter& painter, const QRectF& frame, double t) const;
    // How often it wants a frame in `available`: every display frame while
    // it glides, never while it stands still.
    double frameInterval(double available) const { return glides(available) ? kFrameInterval : 0; }

    // The width of `text` drawn in `font`, measured once per point size, face
    // and text and kept in a process-wide table; any thread. The table is
    // emptied before a store when it holds more than kCacheLimit entries.
    static double width(const QString& text, const QFont& font);
    // The table's key: the point size written with a fraction ("11.0"), "|",
    // the face name, "|", the text.
    static QString cacheKey(const QString& text, const QFont& font);
    // A stable name of the font's face: its family, weight and slant, as Qt
    // knows no PostScript name of a font it has not loaded.
    static QString faceName(const QFont& font);
    // How many widths the table holds now.
    static int cachedWidths();
    // Empties the table (tests start from a known state).
    static void clearWidths();

    static constexpr double kFitSlack = 2;
    static constexpr int kCacheLimit = 200;
    static constexpr double kFrameInterval = 1.0 / 60;

private:
    QString m_text;
    QFont m_font;
    QColor m_colour;
    double m_speed;
    double m_pause;
    double m_width;
};
