/*
 * Lays out a one-line text that glides back and forth when it is wider than its frame, and keeps
 * measured widths for all threads. The constructor fetches the width once, and the glide's
 * position, period and rests are all worked out from it and the time passed in, with no state kept
 * between frames. Widths are looked up first in a small per-thread list, then in a table under a
 * lock. A generation number, raised whenever the table is emptied, tells each thread when its own
 * list is out of date.
 */
#include "ui/text/Marquee.h"

#include "ui/text/DrawnTexts.h"
#include "ui/text/KeptFew.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

struct WidthTable {
    std::mutex lock;
    QHash<QString, double> widths;
    // Counts the times the table was emptied: what a thread remembers of it
    // is good while this stays.
    std::atomic<quint64> generation{0};
};

WidthTable& table() {
    static WidthTable instance;
    return instance;
}

// The last few widths this thread was given, by text and font: a pill asks
// for the same title and artist several times a frame, and writing out the
// table's key (the size in shortest form, the face's name) cost more than
// the rest of the frame's layout. Good while the table's generation stays.
struct RecentWidths {
    KeptFew<std::pair<QString, QFont>, double, 4> widths;
    quint64 generation = 0;

    const double* find(const QString& text, const QFont& font, quint64 now) {
        // A changed generation drops the whole list before the search, so a width from an emptied
        // table is not returned.
        if (generation != now) {
            widths.clear();
            generation = now;
        }
        return widths.find({text, font});
    }
    void keep(const QString& text, const QFont& font, double width, quint64 at) {
        // When the table was emptied after this thread's last find, even by the same call to
        // width(), the value is not kept here; the next call takes it from the table instead.
        if (generation == at) widths.keep({text, font}, width);
    }
};

// The lock held.
void emptyTable(WidthTable& t) {
    t.widths = {};
    // Raised while the lock is held, yet atomic, because width() first reads it without the lock.
    ++t.generation;
}

RecentWidths& recentWidths() {
    thread_local RecentWidths recent;
    return recent;
}

// The shortest text that reads back as the same number, always with a fraction.
QString pointSizeText(double size) {
    QString text = QString::number(size, 'g', QLocale::FloatingPointShortest);
    // 11 becomes "11.0" while 10.5 stays "10.5"; exponents, infinities and NaN are left as
    // written.
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
        text += QStringLiteral(".0");
    return text;
}

}  // namespace

// The width is measured from the members, as the parameters have been moved from by then. This
// relies on m_width being declared after m_text and m_font.
Marquee::Marquee(QString text, QFont font, QColor colour, double speed, double pause)
    : m_text(std::move(text)),
      m_font(std::move(font)),
      m_colour(std::move(colour)),
      m_speed(speed),
      m_pause(pause),
      m_width(width(m_text, m_font)) {}

// A width of 102 in a frame of 100 still stands; 102.5 glides. The speed test also protects the
// divisions by m_speed in the methods that call this first.
bool Marquee::glides(double available) const { return m_width > available + kFitSlack && m_speed > 0; }

double Marquee::period(double available) const {
    if (!glides(available)) return 0;
    return 2 * (m_pause + (m_width - available) / m_speed);
}

double Marquee::offset(double available, double t) const {
    if (!glides(available)) return 0;
    const double travel = m_width - available;
    const double d = travel / m_speed;
    // One period runs rest, glide left, rest, glide back. With width 130, available 100, speed 30
    // and pause 2, travel is 30, d is 1 and the period 6. At tau 2.5 the share o is 0.5, giving
    // -15; from 3 to 5 it is -30; at 5.5 it is -15 again on the way back.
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

double Marquee::stillFor(double available, double t) const {
    if (!glides(available)) return 0;
    const double d = (m_width - available) / m_speed;
    const double tau = std::fmod(t, period(available));
    if (tau < m_pause) return m_pause - tau;
    // The far rest lasts from m_pause + d to 2 * m_pause + d. With a pause of 2 and d of 1, tau
    // 3.5 leaves 1.5 seconds.
    if (tau >= m_pause + d && tau < 2 * m_pause + d) return 2 * m_pause + d - tau;
    return 0;
}

double Marquee::height() const { return std::ceil(QFontMetricsF(m_font).height()); }

void Marquee::paint(QPainter& painter, const QRectF& frame, double t) const {
    if (m_text.isEmpty()) return;
    const bool gliding = glides(frame.width());
    const QRectF line(frame.left() + offset(frame.width(), t), frame.top(), std::max(m_width, frame.width()),
                      frame.height());
    painter.save();
    if (gliding) painter.setClipRect(frame, Qt::IntersectClip);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    // Drawn whole at its own width: never wrapped or cut short sideways.
    TextLine::drawLaidOut(painter, QRectF(line.left(), line.top(), m_width + 1, line.height()),
                          int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, m_text);
    // A gliding text is noted with the frame it is clipped to, a still one with its full width,
    // which may overhang the frame.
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
    // A font sized in pixels reports a point size of -1, so its pixel size is used. An 11-point
    // DejaVu Sans at normal weight gives "11.0|DejaVu Sans-400|Song" for the text "Song".
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    return pointSizeText(size) + "|" + faceName(font) + "|" + text;
}

double Marquee::width(const QString& text, const QFont& font) {
    WidthTable& t = table();
    RecentWidths& recent = recentWidths();
    if (const double* kept = recent.find(text, font, t.generation.load())) return *kept;
    const QString key = cacheKey(text, font);
    double width = 0;
    quint64 generation = 0;
    {
        // The lock is held through the measuring too, so a second thread asking for the same text
        // waits and then finds the width instead of measuring again.
        const std::lock_guard<std::mutex> hold(t.lock);
        if (const auto it = t.widths.constFind(key); it != t.widths.constEnd()) {
            width = *it;
        } else {
            width = TextMeasurer::current().width(text, font);
            // The test comes before the insert, so the table can reach 201 entries; the next new
            // text empties it and is then stored as the only one.
            if (t.widths.size() > kCacheLimit) emptyTable(t);
            t.widths.insert(key, width);
        }
        // Read under the same lock as the width, so the number belongs to the table that holds it.
        generation = t.generation.load();
    }
    recent.keep(text, font, width, generation);
    return width;
}

int Marquee::cachedWidths() {
    WidthTable& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    return int(t.widths.size());
}

void Marquee::clearWidths() {
    WidthTable& t = table();
    const std::lock_guard<std::mutex> hold(t.lock);
    // Raising the generation here also makes other threads drop their remembered widths at their
    // next lookup.
    emptyTable(t);
}
