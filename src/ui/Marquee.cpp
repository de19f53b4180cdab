/*
 * Draws one line of text that rests, glides to its end, rests and glides back when it is wider
 * than its frame. The position follows from the frame time alone, so nothing is stored between
 * frames. Text widths come from a table shared by all marquees and guarded by a lock, since
 * measuring is repeated for the same texts.
 */
#include "ui/Marquee.h"

#include "ui/DrawnTexts.h"
#include "ui/TextLine.h"
#include "ui/TextMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>

#include <cmath>
#include <mutex>

namespace {

struct WidthTable {
    std::mutex lock;
    QHash<QString, double> widths;
};

WidthTable& table() {
    static WidthTable instance;
    return instance;
}

// The shortest text that reads back as the same number, always with a fraction.
QString pointSizeText(double size) {
    QString text = QString::number(size, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
        text += QStringLiteral(".0");
    return text;
}

}  // namespace

// The width is measured from the members because the parameters have already been moved from.
Marquee::Marquee(QString text, QFont font, QColor colour, double speed, double pause)
    : m_text(std::move(text)),
      m_font(std::move(font)),
      m_colour(std::move(colour)),
      m_speed(speed),
      m_pause(pause),
      m_width(width(m_text, m_font)) {}

// A speed of 0 or less keeps the text still, which also protects the divisions by speed in period
// and offset.
bool Marquee::glides(double available) const { return m_width > available + kFitSlack && m_speed > 0; }

double Marquee::period(double available) const {
    if (!glides(available)) return 0;
    // Two rests and two glides: text 300 wide in 200 at speed 50 with a pause of 1 takes 2 × (1 +
    // 100 / 50) = 6 seconds.
    return 2 * (m_pause + (m_width - available) / m_speed);
}

double Marquee::offset(double available, double t) const {
    if (!glides(available)) return 0;
    const double travel = m_width - available;
    const double d = travel / m_speed;
    // In that example the text rests until 1, stands at −50 at 2, rests at −100 from 3 to 4 and is
    // back at 0 at 6.
    const double tau = std::fmod(t, period(available));
    double o = 0;
    if (tau < m_pause)
        o = 0;
    else if (tau < m_pause + d)
        o = (tau - m_pause) / d;
    else if (tau < 2 * m_pause + d)
        o = 1;
    else
        o = 1 - (tau - 2 * m_pause - d) / d;
    return -o * travel;
}

double Marquee::height() const { return std::ceil(QFontMetricsF(m_font).height()); }

void Marquee::paint(QPainter& painter, const QRectF& frame, double t) const {
    if (m_text.isEmpty()) return;
    const bool gliding = glides(frame.width());
    const QRectF line(frame.left() + offset(frame.width(), t), frame.top(), std::max(m_width, frame.width()),
                      frame.height());
    painter.save();
    // Intersecting keeps the clip the caller has set; text that fits is not clipped.
    if (gliding) painter.setClipRect(frame, Qt::IntersectClip);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    // Drawn whole at its own width: never wrapped or cut short sideways.
    TextLine::drawLaidOut(painter, QRectF(line.left(), line.top(), m_width + 1, line.height()),
                          int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, m_text);
    // Gliding text is noted with the frame it is seen through, resting text with its own width.
    DrawnTexts::note(painter, gliding ? frame : QRectF(line.left(), line.top(), m_width, line.height()), m_text, m_text,
                     m_font, m_colour);
    painter.restore();
}

QString Marquee::faceName(const QFont& font) {
    QString name = font.family() + "-" + QString::number(int(font.weight()));
    if (font.italic()) name += QStringLiteral("-italic");
    return name;
}

QString Marquee::cacheKey(const QString& text, const QFont& font) {
    // A font sized in pixels reports a point size of −1, so its pixel size stands in.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    // For example "13.0|DejaVu Sans-400|Abc".
    return pointSizeText(size) + "|" + faceName(font) + "|" + text;
}

double Marquee::width(const QString& text, const QFont& font) {
    const QString key = cacheKey(text, font);
    WidthTable& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    if (const auto it = t.widths.constFind(key); it != t.widths.constEnd()) return *it;
    // Measured while the lock is held, so other threads asking for a width wait and then find it
    // in the table.
    const double measured = TextMeasurer::current().width(text, font);
    // A table past its limit is dropped whole; widths still in use are simply measured again.
    if (t.widths.size() > kCacheLimit) t.widths = {};
    t.widths.insert(key, measured);
    return measured;
}

int Marquee::cachedWidths() {
    WidthTable& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    return int(t.widths.size());
}

void Marquee::clearWidths() {
    WidthTable& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    t.widths = {};
}
