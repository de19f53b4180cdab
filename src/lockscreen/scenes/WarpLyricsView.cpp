#include "lockscreen/scenes/WarpLyricsView.h"

#include "model/lyrics/LyricClock.h"
#include "ui/Palette.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/paint/PathFill.h"
#include "ui/paint/RowBands.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr QFont::Weight kWeight = QFont::ExtraBold;  // heavy

// Beyond this many pixels of standard deviation a glow is made smaller and
// drawn enlarged: a wide blur keeps nothing finer.
constexpr double kFinestSigma = 2;

// The word's box about its centre at scale 1, in points.
QRectF wordBox(const QString& text, const QFont& font) {
    const double width = TextMeasurer::current().width(text, font);
    const QFontMetricsF metrics(font);
    const double height = metrics.ascent() + metrics.descent();
    return QRectF(-width / 2, -height / 2, width, height);
}

// Fills `text` in `colour` into `box` (points) through `painter`, in a font
// made for the painter's device. As outlines: a word grows a little every
// frame, and Qt would draw a size it meets for the first time otherwise than
// the same size again from its glyph cache, so a picture would not repeat.
QPainterPath outline(const QPainter& painter, const QString& text, FontDesign design, const QRectF& box) {
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    const QFont font = FontDesigns::font(design, WarpLyricsView::kPointSize, kWeight, dpi);
    QPainterPath path;
    path.addText(QPointF(box.left(), box.top() + QFontMetricsF(font, painter.device()).ascent()), font, text);
    return path;
}

void drawWord(QPainter& painter, const QString& text, FontDesign design, const QRectF& box, const QColor& colour) {
    painter.fillPath(outline(painter, text, design, box), colour);
}

// Lays a picture on the painter, in bands of rows as a word is filled.
void place(QPainter& painter, const WarpLyricsView::WordCache::Picture& picture) {
    if (picture.image.isNull()) return;
    RowBands::paint(painter, picture.rect, [&](int) { painter.drawImage(picture.rect, picture.image); });
}

// An image covering `rect` (points) at `scale` pixels a point, transparent,
// with a painter set up to draw in points.
QImage canvas(const QRectF& rect, double scale) {
    QImage image(std::max(1, int(std::ceil(rect.width() * scale))), std::max(1, int(std::ceil(rect.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The picture cut to the pixels that show: a blur spreads a word by three
// standard deviations, of which the outer part rounds to nothing, and every
// pixel kept is scaled and blended on every frame that draws it.
WarpLyricsView::WordCache::Picture trimmed(QImage image, const QRectF& rect) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (bottom < 0) return {};
    const double scale = image.width() / rect.width();
    const QRect kept(left, top, right - left + 1, bottom - top + 1);
    WarpLyricsView::WordCache::Picture picture;
    picture.image = image.copy(kept);
    picture.rect = QRectF(rect.left() + kept.left() / scale, rect.top() + kept.top() / scale, kept.width() / scale,
                          kept.height() / scale);
    return picture;
}

// The glow of a lit word: its text in `colour` blurred by the glow radius,
// worked at a scale where the blur stays within a couple of pixels.
WarpLyricsView::WordCache::Picture glowPicture(const QString& text, FontDesign design, const QRectF& box,
                                               const QColor& colour, double deviceScale) {
    const double reach = GaussianBlur::reach(WarpLyricsView::kGlowRadius);
    const QRectF rect = box.adjusted(-reach, -reach, reach, reach);
    const double sigma = GaussianBlur::sigma(WarpLyricsView::kGlowRadius);
    const double scale = std::min(deviceScale, kFinestSigma / sigma);
    QImage image = canvas(rect, scale);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        p.translate(-rect.topLeft());
        drawWord(p, text, design, box, Palette::withOpacity(colour, WarpLyricsView::kGlowOpacity));
    }
    GaussianBlur::blur(image, sigma * scale);
    return trimmed(std::move(image), rect);
}

// A blurred word: its glow when lit and its white text, blurred together by
// `radius` points at scale 1.
WarpLyricsView::WordCache::Picture blurredPicture(const QString& text, FontDesign design, const QRectF& box,
                                                  const std::optional<WarpLyricsView::WordCache::Picture>& glow,
                                                  double radius, double deviceScale) {
    const double reach = GaussianBlur::reach(radius);
    const QRectF rect = (glow ? glow->rect : box).adjusted(-reach, -reach, reach, reach);
    QImage image = canvas(rect, deviceScale);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.scale(deviceScale, deviceScale);
        p.translate(-rect.topLeft());
        if (glow) place(p, *glow);
        drawWord(p, text, design, box, Qt::white);
    }
    GaussianBlur::blur(image, GaussianBlur::sigma(radius) * deviceScale);
    return trimmed(std::move(image), rect);
}

QString key(const QString& text, FontDesign design, const std::optional<QColor>& glow, double blur,
            double deviceScale) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(text)
        .arg(WarpLyricsView::kPointSize)
        .arg(int(design))
        .arg(glow ? glow->name(QColor::HexArgb) : QStringLiteral("-"))
        .arg(blur)
        .arg(deviceScale);
}

}  // namespace

std::optional<std::pair<int, int>> WarpLyricsView::window(double now) const {
    const int count = int(lyrics.lines.size());
    if (count == 0) return std::nullopt;
    const int g = lyrics.index(now).value_or(0);
    return std::pair{std::max(0, g - 1), std::min(count - 1, g + 1)};
}

QList<WarpLyricsView::Flight> WarpLyricsView::flights(double now, double W, double H) const {
    QList<Flight> out;
    const auto lines = window(now);
    if (!lines) return out;
    const QPointF centre(W * (spanLower + spanUpper) / 2, H / 2);
    const double unit = (spanUpper - spanLower) * W * 0.18;
    for (int i = lines->first; i <= lines->second; ++i) {
        const QList<TimedWord> words = lyrics.lines[i].timedWords();
        for (int j = 0; j < int(words.size()); ++j) {
            const double delta = now - words[j].start;
            if (!(delta > -kLead && delta < kTrail)) continue;
            Flight flight;
            if (delta < 0) {
                const double a = delta / kLead + 1;
                flight.scale = 0.75 * a * a + 0.25;
                flight.opacity = 0.5 * a + 0.15;
            } else {
                flight.scale = 3.2 * delta * delta + 1;
                flight.opacity = std::max(0.0, 1 - std::max(0.0, delta - 0.35) / 1.05);
            }
            flight.blur = delta > 0.5 ? (delta - 0.5) * 8 : 0;
            flight.lit = delta >= 0;
            const double theta = 2.7 * ((7 * i + 13 * j) % 360) * std::numbers::pi / 180;
            const double r = std::max(0.0, flight.scale - 0.25) * unit * 0.9;
            flight.x = centre.x() + r * std::cos(theta);
            flight.y = centre.y() + 0.6 * r * std::sin(theta);
            flight.id = QStringLiteral("%1-%2").arg(i).arg(j);
            flight.text = words[j].text;
            out.append(flight);
        }
    }
    return out;
}

QColor WarpLyricsView::accent() const {
    return palette && !palette->colors.isEmpty() ? palette->colors.first() : Palette::accent();
}

const WarpLyricsView::WordCache::Picture& WarpLyricsView::WordCache::find(const QString& key,
                                                                          const std::function<Picture()>& make) {
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        found = m_pictures.insert(key, Kept{make(), false});
        ++m_made;
    }
    found->used = true;
    return found->picture;
}

void WarpLyricsView::WordCache::sweep() {
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (!it->used) {
            it = m_pictures.erase(it);
        } else {
            it->used = false;
            ++it;
        }
    }
}

void WarpLyricsView::paint(QPainter& painter, const QRectF& frame, const LyricClock& clock, double frameTime,
                           WordCache& cache) const {
    paintAt(painter, frame, clock.at(track, frameTime, frozenAt), cache);
}

void WarpLyricsView::paintAt(QPainter& painter, const QRectF& frame, double now, WordCache& cache) const {
    QList<Flight> flying = flights(now, frame.width(), frame.height());
    // Larger words in front; words of one size keep their order.
    std::stable_sort(flying.begin(), flying.end(), [](const Flight& a, const Flight& b) { return a.scale < b.scale; });
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double deviceScale = std::max(1e-3, std::sqrt(std::abs(painter.worldTransform().determinant())) * dpr);
    const QFont layoutFont = FontDesigns::font(design, kPointSize, kWeight);
    const QColor glowColour = accent();

    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const double opacity = painter.opacity();
    for (const Flight& flight : flying) {
        if (!(flight.opacity > 0) || !(flight.scale > 0)) continue;
        const QRectF box = wordBox(flight.text, layoutFont);
        const std::optional<QColor> glow = flight.lit ? std::optional<QColor>(glowColour) : std::nullopt;
        const auto glowOf = [&]() -> const WordCache::Picture& {
            return cache.find(key(flight.text, design, glow, 0, deviceScale),
                              [&] { return glowPicture(flight.text, design, box, glowColour, deviceScale); });
        };
        painter.save();
        painter.translate(flight.x, flight.y);
        painter.scale(flight.scale, flight.scale);
        painter.setOpacity(opacity * flight.opacity);
        // Blurs a quarter of a point apart look alike: one picture serves them.
        const double blur = std::round(flight.blur * 2) / 2;
        if (blur > 0) {
            std::optional<WordCache::Picture> glowLayer;
            if (glow) glowLayer = glowOf();
            const WordCache::Picture& picture = cache.find(key(flight.text, design, glow, blur, deviceScale), [&] {
                // The blur is measured on screen, after the word is scaled. A
                // word's blur and scale grow together, so while its blur stays
                // within this half point its scale changes by a few hundredths.
                return blurredPicture(flight.text, design, box, glowLayer, blur / flight.scale, deviceScale);
            });
            place(painter, picture);
        } else {
            if (glow) {
                place(painter, glowOf());
            }
            // The outline is kept too: made from the font, it is the same every frame.
            const QString outlineKey =
                QStringLiteral("outline|") + key(flight.text, design, std::nullopt, 0, deviceScale);
            // Filled by the program itself: the outline of a large word is
            // hundreds of spans, which Qt hands to its thread pool (PathFill).
            PathFill::fill(painter,
                           cache
                               .find(outlineKey,
                                     [&] {
                                         WordCache::Picture made;
                                         made.outline = outline(painter, flight.text, design, box);
                                         return made;
                                     })
                               .outline,
                           Qt::white);
        }
        painter.restore();
    }
    painter.restore();
    cache.sweep();
}
