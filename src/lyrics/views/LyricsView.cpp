#include "lyrics/views/LyricsView.h"

#include "lyrics/views/InstrumentalDots.h"
#include "model/lyrics/LyricClock.h"
#include "model/lyrics/LyricWords.h"
#include "model/media/NowPlaying.h"
#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

bool isGap(const LyricLine& line) { return line.text.trimmed().isEmpty(); }

QString joined(const QList<LyricsView::Piece>& pieces) {
    QString text;
    for (const auto& piece : pieces) text += piece.text;
    return text;
}

// How far row `i` has come into (1) or gone out of (0) being the sung line of
// synced lyrics: a spring from the moment it started, or, once a later line
// is sung, back from the moment the next line started.
double emphasis(const Lyrics& lyrics, int i, std::optional<int> active, double position) {
    if (!lyrics.isSynced || !active) return 0;
    if (i == *active)
        return Easing::spring(position - lyrics.lines[i].time, LyricsView::kSpringResponse, LyricsView::kSpringDamping);
    if (i < *active && i + 1 < lyrics.lines.size())
        return 1 - Easing::spring(position - lyrics.lines[i + 1].time, LyricsView::kSpringResponse,
                                  LyricsView::kSpringDamping);
    return 0;
}

// Draws the pieces on one line at the leading edge of `rect`, vertically
// centred, cut at the end with an ellipsis where the whole does not fit.
void drawPieces(QPainter& painter, const QRectF& rect, const QList<LyricsView::Piece>& pieces, const QFont& font) {
    const QString full = joined(pieces);
    if (full.isEmpty()) return;
    const QFontMetricsF metrics(font, painter.device());
    const QString shown = metrics.elidedText(full, Qt::ElideRight, rect.width());
    const double baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    double x = rect.left();
    int consumed = 0;
    // The elided text is a prefix of the whole followed by an ellipsis; the
    // ellipsis takes the colour of the piece it cuts.
    const int kept = shown == full ? int(full.size()) : int(shown.size()) - 1;
    for (const auto& piece : pieces) {
        if (consumed >= kept) break;
        const int take = std::min(int(piece.text.size()), kept - consumed);
        QString part = piece.text.left(take);
        consumed += take;
        if (consumed >= kept && shown != full) part += shown.back();
        painter.setPen(Palette::withOpacity(Palette::text(), piece.opacity));
        painter.drawText(QPointF(x, baseline), part);
        x += metrics.horizontalAdvance(part);
    }
    DrawnTexts::note(painter, rect, shown, full, font, Palette::text());
}

// The blurred rows as last drawn. A far row keeps its text and blur while the
// window glides, so its picture is made once and moved, not blurred anew
// every frame; one made for other text, font, width, blur or scale is not
// taken.
struct BlurredRow {
    QList<LyricsView::Piece> pieces;
    QString font;
    QSizeF size;
    double blur = 0;
    double scale = 0;
    int hints = 0;
    GaussianBlur::Blurred picture;

    bool sameAs(const BlurredRow& o) const {
        return pieces == o.pieces && font == o.font && size == o.size && blur == o.blur && scale == o.scale &&
               hints == o.hints;
    }
};

// A window shows at most two blurred rows; a few more cover a frame drawn
// at another scale (a preview) without evicting the island's.
constexpr std::size_t kKeptBlurredRows = 8;

std::vector<BlurredRow>& blurredRows() {
    static thread_local std::vector<BlurredRow> rows;
    return rows;
}

const GaussianBlur::Blurred& blurredRow(const QPainter& painter, const QRectF& rect, const LyricsView::Row& row,
                                        const std::function<void(QPainter&)>& paint) {
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    BlurredRow wanted{.pieces = row.pieces,
                      .font = TextMeasurer::systemFont(row.fontSize, row.weight).key(),
                      .size = rect.size(),
                      .blur = row.blur,
                      .scale = std::sqrt(std::abs(painter.worldTransform().determinant())) * dpr,
                      .hints = int(painter.renderHints()),
                      .picture = {}};
    auto& kept = blurredRows();
    for (const BlurredRow& r : kept)
        if (r.sameAs(wanted)) return r.picture;
    wanted.picture = GaussianBlur::render(painter, rect, row.blur, paint);
    if (kept.size() >= kKeptBlurredRows) kept.erase(kept.begin());
    kept.push_back(std::move(wanted));
    return kept.back().picture;
}

// The last frame's picture with what it was drawn from. Between a line's
// lit words the window rests: the same rows in the same places, so the
// frame is the same picture, and drawing it again beats shaping four rows
// of text and fading them 60 times a second. Pulsing dots change with time
// and are never kept.
struct KeptFrame {
    QList<LyricsView::Row> rows;
    QSizeF frame;
    double scale = 0;
    QString font;
    QRgb ink = 0;
    QImage picture;
};

KeptFrame& keptFrame() {
    static thread_local KeptFrame kept;
    return kept;
}

}  // namespace

double LyricsView::scrollOffset(const Lyrics& lyrics, const LyricsStyle& style, double position,
                                std::optional<int> index) {
    if (!index || *index < 0 || *index >= lyrics.lines.size()) return 0;
    const double t = (position - lyrics.lines[*index].time) / style.scrollDuration;
    const double p = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : (t > 0 ? 1.0 : 0.0);
    // The first line has no line before it to scroll from: it stays put.
    return std::max(0.0, *index - std::pow(1 - p, 3)) * style.rowHeight;
}

QList<int> LyricsView::window(const Lyrics& lyrics, std::optional<int> around) {
    QList<int> rows;
    const int count = int(lyrics.lines.size());
    if (count == 0) return rows;
    const int a = around.value_or(0);
    for (int i = std::max(0, a - 1); i <= std::min(count - 1, a + 2); ++i) rows.append(i);
    return rows;
}

double LyricsView::opacity(int distance, bool after) {
    switch (distance) {
    case 0: return 1.0;
    case 1: return after ? 0.42 : 0.3;
    case 2: return after ? 0.22 : 0.15;
    default: return 0.09;
    }
}

QList<LyricsView::Piece> LyricsView::litLine(const LyricLine& line, double position) {
    QList<Piece> pieces;
    if (!line.words.isEmpty()) {
        for (const auto& word : line.words)
            pieces.append({.text = word.text, .opacity = position >= word.start ? 1.0 : kUnlitOpacity});
        return pieces;
    }
    const LyricWords words(line.text);
    if (words.words.isEmpty()) return {{.text = line.text, .opacity = 1.0}};
    const double progress = std::clamp((position - line.time) / std::max(0.001, line.end - line.time), 0.0, 1.0);
    const int lit = words.litCount(progress);
    for (int k = 0; k < words.words.size(); ++k) {
        const bool last = k + 1 == words.words.size();
        pieces.append({.text = last ? words.words[k].text : words.words[k].text + u' ',
                       .opacity = k < lit ? 1.0 : kUnlitOpacity});
    }
    return pieces;
}

LyricsView::Layout LyricsView::layout(const Lyrics& lyrics, const LyricsStyle& style, double width, double position) {
    Layout layout;
    layout.active = lyrics.index(position);
    layout.scroll = scrollOffset(lyrics, style, position, layout.active);
    const int a = layout.active.value_or(0);
    for (int i : window(lyrics, layout.active)) {
        const LyricLine& line = lyrics.lines[i];
        Row row;
        row.index = i;
        row.y = style.viewHeight / 2 + i * style.rowHeight - layout.scroll;
        const int distance = std::abs(i - a);
        row.opacity = opacity(distance, layout.active ? i > *layout.active : i > 0);
        row.blur = std::max(0, distance - 1) * style.blurPerRow;
        row.highlighted = layout.active && i == *layout.active && lyrics.isSynced;
        const double change = emphasis(lyrics, i, layout.active, position);
        row.scale = Easing::mix(0.94, 1.0, change);
        if (isGap(line)) {
            row.dots = true;
            row.fontSize = 0;
            layout.rows.append(row);
            continue;
        }
        row.weight = row.highlighted ? QFont::Bold : QFont::DemiBold;
        row.pieces = row.highlighted ? litLine(line, position) : QList<Piece>{{.text = line.text, .opacity = 1.0}};
        const double size = Easing::mix(style.inactiveSize, style.activeSize, change);
        const double natural =
            TextMeasurer::current().width(joined(row.pieces), TextMeasurer::systemFont(size, row.weight));
        double fit = natural > width && natural > 0 ? width / natural : 1.0;
        if (fit < kSmallestScale) {
            fit = kSmallestScale;
            row.truncated = true;
        }
        row.fontSize = size * fit;
        layout.rows.append(row);
    }
    return layout;
}

void LyricsView::paint(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const NowPlaying& track,
                       const LyricsStyle& style, const LyricClock& clock, double frameTime) {
    paintAt(painter, frame, lyrics, style, clock.at(track, frameTime), frameTime);
}

void LyricsView::paintAt(QPainter& painter, const QRectF& frame, const Lyrics& lyrics, const LyricsStyle& style,
                         double position, double frameTime) {
    if (frame.isEmpty() || lyrics.lines.isEmpty()) return;
    const Layout layout = LyricsView::layout(lyrics, style, frame.width(), position);
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = std::sqrt(std::abs(painter.worldTransform().determinant())) * dpr;
    // A recording reads each frame's texts as they are drawn: then nothing is kept.
    const bool keep = !DrawnTexts::recordsOnto(painter) &&
                      std::none_of(layout.rows.cbegin(), layout.rows.cend(), [](const Row& row) { return row.dots; });
    KeptFrame& kept = keptFrame();
    const QString font = keep ? TextLine::font(painter, 10, QFont::Bold).key() : QString();
    const QRgb ink = Palette::text().rgba();
    if (keep && kept.scale == scale && kept.frame == frame.size() && kept.ink == ink && kept.rows == layout.rows &&
        kept.font == font && !kept.picture.isNull()) {
        painter.drawImage(frame.topLeft(), kept.picture);
        return;
    }
    QImage image((frame.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        const DrawnTexts::Layer recorded(painter, &image, frame.topLeft(), painter.opacity());
        QPainter rows(&image);
        rows.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        for (const Row& row : layout.rows) {
            const QRectF rect(0, row.y - style.rowHeight / 2, frame.width(), style.rowHeight);
            if (rect.bottom() < -GaussianBlur::reach(row.blur) ||
                rect.top() > frame.height() + GaussianBlur::reach(row.blur))
                continue;
            rows.save();
            rows.setOpacity(row.opacity);
            rows.translate(rect.center());
            rows.scale(row.scale, row.scale);
            rows.translate(-rect.center());
            const auto paint = [&](QPainter& p) {
                if (row.dots) {
                    InstrumentalDots(row.highlighted).paint(p, rect, frameTime);
                    return;
                }
                drawPieces(p, rect, row.pieces, TextLine::font(p, row.fontSize, row.weight));
            };
            // The dots pulse with time: only text is kept.
            if (row.blur > 0 && !row.dots)
                GaussianBlur::place(rows, blurredRow(rows, rect, row, paint), rect.topLeft());
            else
                GaussianBlur::draw(rows, rect, row.blur, paint);
            rows.restore();
        }
        // Fade in from the top edge and out towards the bottom one.
        QLinearGradient mask(0, 0, 0, frame.height());
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(0.3, Qt::black);
        mask.setColorAt(0.7, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        rows.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        rows.fillRect(QRectF(QPointF(0, 0), frame.size()), mask);
    }
    painter.drawImage(frame.topLeft(), image);
    if (keep)
        kept = KeptFrame{.rows = layout.rows,
                         .frame = frame.size(),
                         .scale = scale,
                         .font = font,
                         .ink = ink,
                         .picture = std::move(image)};
    else
        kept.picture = QImage();
}

bool LyricsView::animates(const Lyrics& lyrics, const NowPlaying& track, double position) {
    if (track.isPlaying) return true;
    const auto active = lyrics.index(position);
    return lyrics.isSynced && active && isGap(lyrics.lines[*active]);
}
