#include "lockscreen/backdrop/BackdropPainter.h"

#include "lockscreen/LockScreenArtwork.h"
#include "lockscreen/LockStyle.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/backdrop/EdgeGlowView.h"
#include "lockscreen/backdrop/LockScreenWords.h"
#include "lockscreen/scenes/LavaView.h"
#include "lockscreen/scenes/MusicScene.h"
#include "lockscreen/scenes/VisualizerPainter.h"
#include "model/lyrics/LyricClock.h"
#include "ui/Easing.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/RowBands.h"
#include "ui/text/TextLine.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using B = LockStyle::Background;

constexpr double kFrame = 1.0 / 60;
// The palette's blobs drift some 35 points a second on a 1512-point screen,
// blurred 55 wide and at a third of their strength: ten steps a second look
// as smooth as more. The scenes and the lava move at 30.
constexpr double kBlobFrame = 0.1;
constexpr double kSceneFrame = 1.0 / 30;
// The start of the blobs' step at t; a frame due at a step's start (give or
// take the rounding of a time this large) belongs to that step.
double blobStep(double t) { return std::floor(t / kBlobFrame + 1e-6) * kBlobFrame; }
constexpr double kSungFade = 0.25;
constexpr double kStarResponse = 0.3, kStarDamping = 0.8;
// The buttons are drawn in bands of this many device rows: a circle's edge
// makes several spans a row, and Qt hands a fill of 96 spans or more to its
// thread pool and waits for it, which costs a small drawing more than the
// drawing (RowBands).
constexpr int kButtonRows = 8;

QRectF mix(const QRectF& a, const QRectF& b, double p) {
    if (a.isEmpty() || b.isEmpty()) return b;
    return {Easing::mix(a.x(), b.x(), p), Easing::mix(a.y(), b.y(), p), Easing::mix(a.width(), b.width(), p),
            Easing::mix(a.height(), b.height(), p)};
}

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }
QColor black(double opacity) { return QColor::fromRgbF(0, 0, 0, float(opacity)); }

double dpi(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
}

double pixelRatio(const QPainter& painter) {
    return painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0;
}

// A picture the size of `size` points at `scale` pixels a point, cleared.
void prepare(QImage& image, const QSizeF& size, double scale) {
    const QSize pixels(std::max(1, int(std::ceil(size.width() * scale))),
                       std::max(1, int(std::ceil(size.height() * scale))));
    if (image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
}

// A text on at most two lines of `width`: the first line takes the words
// that fit, the second the rest (cut short where it still does not fit).
QStringList twoLines(const QString& text, const QFont& font, double width, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, device);
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width) return {text};
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString first;
    qsizetype i = 0;
    for (; i < words.size(); ++i) {
        const QString longer = first.isEmpty() ? words[i] : first + QLatin1Char(' ') + words[i];
        if (!first.isEmpty() && metrics.horizontalAdvance(longer) > width) break;
        first = longer;
    }
    if (i >= words.size()) return {first};
    return {first, words.mid(i).join(QLatin1Char(' '))};
}

// Lines of text stacked from `top`, centred on `x` or starting at it.
struct TextBlock {
    struct Line {
        QString text;
        QFont font;
        QColor colour;
        double gap = 0;  // above it
    };
    QList<Line> lines;

    void draw(QPainter& painter, QPointF at, double width, bool centred, const QColor* ink = nullptr) const {
        double y = at.y();
        const double left = centred ? at.x() - width / 2 : at.x();
        for (const Line& line : lines) {
            y += line.gap;
            const double h = TextLine::height(painter, line.font);
            TextLine::draw(painter, QRectF(left, y, width, h), line.text, line.font, ink ? *ink : line.colour,
                           centred ? Qt::AlignHCenter : Qt::AlignLeft);
            y += h;
        }
    }
    double height(const QPainter& painter) const {
        double h = 0;
        for (const Line& line : lines) h += line.gap + TextLine::height(painter, line.font);
        return h;
    }
    // Drawn over its shadow: black at `opacity` blurred by `radius`, moved by `offset`.
    void drawShadowed(QPainter& painter, QPointF at, double width, bool centred, double opacity, double radius,
                      QPointF offset) const {
        const QRectF area(centred ? at.x() - width / 2 : at.x(), at.y(), width, height(painter));
        const QColor shade = black(opacity);
        GaussianBlur::draw(painter, area.translated(offset), radius,
                           [&](QPainter& p) { draw(p, at + offset, width, centred, &shade); });
        draw(painter, at, width, centred);
    }
};

// The title over the artist, as the poster and minimal styles set them.
TextBlock titleBlock(const QPainter& painter, const std::optional<NowPlaying>& track, double size, double width,
                     FontDesign design) {
    const QFont titleFont = FontDesigns::font(design, size, QFont::Bold, dpi(painter));
    const QFont artistFont = FontDesigns::font(design, 0.55 * size, QFont::Medium, dpi(painter));
    TextBlock block;
    const QString title = track ? track->title : QString();
    const QString artist = track ? track->artist : QString();
    for (const QString& line : twoLines(title, titleFont, width, painter.device()))
        block.lines.append({line, titleFont, white(1), 0});
    bool first = true;
    for (const QString& line : twoLines(artist, artistFont, width, painter.device())) {
        block.lines.append({line, artistFont, white(0.7), first ? 0.15 * size : 0});
        first = false;
    }
    return block;
}

void circleButton(QPainter& painter, const QRectF& square, double fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(fill));
    painter.drawEllipse(square);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(0.18), 1));
    painter.drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

// A symbol scaled about its centre and faded, for the star's swap.
void symbol(QPainter& painter, const QString& name, QPointF centre, double size, const QColor& colour,
            QFont::Weight weight, double scale, double opacity) {
    if (scale <= 0 || opacity <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    Symbols::draw(painter, name, QPointF(0, 0), size, colour, weight);
    painter.restore();
}

// Makes an opaque blur of an opaque picture: its edges, blurred with the
// transparent outside, come back to full strength.
void makeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0 || a == 255) continue;
            line[x] = qRgba(std::min(255, qRed(line[x]) * 255 / a), std::min(255, qGreen(line[x]) * 255 / a),
                            std::min(255, qBlue(line[x]) * 255 / a), 255);
        }
    }
}

QString number(double v) { return QString::number(v, 'f', 2); }

// The bottom layer replaces what lies under it (the window's cleared
// pixels): a copy, where blending a whole screen would cost several times more.
void layBottom(QPainter& painter, const QRectF& frame, const QImage& image) {
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    RowBands::drawImage(painter, frame, image);
    painter.setCompositionMode(mode);
}

void layAt(QPainter& painter, const QRectF& frame, const QImage& image, double opacity) {
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    RowBands::drawImage(painter, frame, image);
    painter.restore();
}

// Which background the scene's style chooses, empty when it draws none. The
// blurred styles share one, only its shade differs: a change among them is
// no change of background, and the shade follows at once.
QString backgroundOf(const BackdropScene& scene, const BackdropGeometry& g) {
    if (!g.background) return {};
    if (LockStyle::of(scene.style).background == B::blurredCover) return QStringLiteral("blurred");
    return LockScreenStyles::id(scene.style);
}

}  // namespace

BackdropPainter::Placement BackdropPainter::placement(double t) const {
    if (!m_target) return {};
    if (!m_move) return *m_target;
    const double p = Easing::spring(t - m_move->at, m_move->response, m_move->damping);
    const Placement& a = m_move->from;
    const Placement& b = *m_target;
    return {mix(a.cover, b.cover, p), mix(a.previous, b.previous, p), mix(a.play, b.play, p), mix(a.next, b.next, p),
            mix(a.star, b.star, p)};
}

void BackdropPainter::follow(const BackdropScene& scene, double t) {
    const BackdropGeometry g = scene.geometry();
    const Placement target{g.cover, g.previous, g.play, g.next, g.star};
    if (m_target && (g.wordsOut != m_wordsOut || g.enlarged != m_enlarged)) {
        const bool words = g.wordsOut != m_wordsOut;
        // From where it is drawn now, so a change in mid-slide turns smoothly.
        m_move = Move{t, placement(t), words ? 0.75 : 0.5, words ? 0.85 : 0.8};
    }
    m_target = target;
    m_wordsOut = g.wordsOut;
    m_enlarged = g.enlarged;
    if (m_move && t >= m_move->at && Easing::springSettled(t - m_move->at, m_move->response, m_move->damping))
        m_move.reset();

    const QString background = backgroundOf(scene, g);
    if (m_shown && background != m_background) {
        // The background in place goes out from the opacity it has now; one
        // still going out of an earlier change stays while nothing replaced it.
        if (!m_background.isEmpty()) {
            m_fade = Fade{t, m_shown, fadeIn(t)};
            std::swap(m_outgoing, m_still);  // its picture is kept, not made again
        } else if (m_fade && m_fade->from) {
            m_fade = Fade{t, m_fade->from, m_fade->fromOpacity * (1 - fadeIn(t))};
        } else {
            m_fade = Fade{t, std::nullopt, 0};
        }
    } else if (m_fade && t - m_fade->at >= kBackgroundFade) {
        m_fade.reset();
        m_outgoing = {};
    }
    m_background = background;
    m_shown = scene;

    if (m_favourite && *m_favourite != scene.favourite) {
        m_favouriteAt = t;
    } else if (m_favouriteAt && Easing::springSettled(t - *m_favouriteAt, kStarResponse, kStarDamping)) {
        // A settled swap is forgotten, as the slide is: kept, a wall clock
        // set back past it would show the old glyph again and ask for frames
        // till the clock caught up.
        m_favouriteAt.reset();
    }
    m_favourite = scene.favourite;

    const bool playing = scene.isPlaying();
    if (m_playing && *m_playing != playing) {
        m_arm = VinylRecord::armChanged(*m_playing, m_arm, t);
        m_ring = VisualizerRing::changed(*m_playing, m_ring, t);
    }
    m_playing = playing;
}

double BackdropPainter::level(const BackdropScene& scene, double t, const Inputs& inputs) const {
    const bool playing = scene.isPlaying();
    if (inputs.beat) return inputs.beat->level(t, playing);
    return MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, t, playing);
}

double BackdropPainter::fadeIn(double t) const {
    return m_fade ? Easing::easeInOut(t - m_fade->at, kBackgroundFade) : 1;
}

void BackdropPainter::forgetCovers() {
    m_blurKey.clear();
    m_blurred = QImage();
    m_still = {};
    m_outgoing = {};
    m_base = {};
    m_vinyl.forget();
}

void BackdropPainter::paint(QPainter& painter, const BackdropScene& scene, double t, const Inputs& inputs,
                            HitRegions* hits) {
    follow(scene, t);
    const BackdropGeometry g = scene.geometry();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setClipRect(QRectF(QPointF(0, 0), scene.size), Qt::IntersectClip);
    const QRectF frame(QPointF(0, 0), scene.size);
    const QImage* still = fading(t) ? nullptr : paintBackground(painter, scene, g, t, inputs, m_still);
    if (fading(t)) {
        // A few frames: the blobs go straight over the two backgrounds, the
        // pictures kept for the still frames stay as they are.
        paintFade(painter, scene, g, t, inputs);
        if (g.blobs && inputs.words && scene.palette) paintBlobs(painter, scene, blobStep(t), *inputs.words);
    } else if (g.blobs && inputs.words && scene.palette) {
        // The blobs drift at their own pace: laid over the still background
        // once for each of their frames, so the frames between (the words',
        // the cover's) lay on one picture.
        const double at = blobStep(t);
        QString key =
            (still ? m_still.key : QString()) +
            QStringLiteral("|%1|%2x%3|%4")
                .arg(number(at), number(scene.size.width()), number(scene.size.height()), number(pixelRatio(painter)));
        for (const QColor& colour : scene.palette->colors) key += QLatin1Char('|') + colour.name(QColor::HexArgb);
        if (m_base.key != key) {
            prepare(m_base.image, scene.size, pixelRatio(painter));
            QPainter p(&m_base.image);
            if (still) {
                p.setCompositionMode(QPainter::CompositionMode_Source);
                RowBands::drawImage(p, frame, *still);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
            paintBlobs(p, scene, at, *inputs.words);
            m_base.key = key;
        }
        layBottom(painter, frame, m_base.image);
    } else if (still) {
        layBottom(painter, frame, *still);
    }
    if (g.words) paintWords(painter, scene, g, t, inputs);
    if (g.coverGroup) paintCoverGroup(painter, scene, g, t, inputs, hits);
    if (inputs.glow) inputs.glow->paint(painter, QRectF(QPointF(0, 0), scene.size), t);
    painter.restore();
}

void BackdropPainter::paintFade(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                                const Inputs& inputs) {
    const QRectF frame(QPointF(0, 0), scene.size);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(frame, Qt::transparent);
    painter.restore();
    const double in = fadeIn(t);
    if (m_fade->from) {
        // At the present size: its scene may have been taken before the window was fitted to its screen.
        BackdropScene from = *m_fade->from;
        from.size = scene.size;
        const double out = m_fade->fromOpacity * (1 - in);
        if (out > 0)
            if (const QImage* still = paintBackground(painter, from, from.geometry(), t, inputs, m_outgoing, out))
                layAt(painter, frame, *still, out);
    }
    if (in > 0)
        if (const QImage* still = paintBackground(painter, scene, g, t, inputs, m_still, in))
            layAt(painter, frame, *still, in);
}

const QImage* BackdropPainter::paintBackground(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g,
                                               double t, const Inputs& inputs, Still& kept, double opacity) {
    if (!g.background) return nullptr;
    const QRectF frame(QPointF(0, 0), scene.size);
    const double scale = pixelRatio(painter);
    const bool playing = scene.isPlaying();
    const LockStyle& row = LockStyle::of(scene.style);
    const bool live = row.background == B::lava || row.background == B::scene;

    if (live) {
        // Drawn straight on the screen's picture unless holes are cut in it
        // or it fades: its shapes fade as one.
        QPainter* target = &painter;
        std::optional<QPainter> layer;
        if (g.holes || opacity < 1) {
            prepare(m_layer, scene.size, scale);
            layer.emplace(&m_layer);
            layer->setRenderHint(QPainter::Antialiasing, true);
            target = &*layer;
        }
        if (row.background == B::lava) {
            LavaView lava;
            lava.palette = scene.palette;
            lava.playing = playing;
            lava.blur = 90;
            lava.paint(*target, frame, inputs.beat, t);
        } else {
            MusicScene::Moment moment{MusicScene::sceneTime(t, playing), 0};
            if (playing) moment.level = level(scene, t, inputs);
            MusicScene::paint(*target, scene.style, {scene.size, g.centre, g.side}, moment.t, moment.level,
                              MusicScene::colours(scene.palette), &m_sceneKept);
        }
        if (layer) {
            if (g.holes) {
                layer->setCompositionMode(QPainter::CompositionMode_DestinationIn);
                RowBands::drawImage(*layer, frame, mask(scene.size, true, scale));
            }
            layer->end();
            layAt(painter, frame, m_layer, opacity);
        }
        return nullptr;
    }

    // The still backgrounds are made once per cover, size and screen.
    const QString url = scene.track && scene.track->artworkURL ? scene.track->artworkURL->toString() : QString();
    // The blurred styles differ only in their shade: they share one picture per shade.
    const bool veiled = row.background == B::blurredCover;
    const QString stillKey =
        QStringLiteral("%1|%2|%3x%4|%5|%6")
            .arg(backgroundOf(scene, g), url, number(scene.size.width()), number(scene.size.height()),
                 g.holes ? QStringLiteral("holes") : QString(), number(scale)) +
        (veiled ? QLatin1Char('|') + number(row.veil) : QString());
    if (kept.key != stillKey || kept.image.isNull()) {
        QImage image;
        prepare(image, scene.size, scale);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const double side = std::max(scene.size.width(), scene.size.height());
        QRectF square(0, 0, side, side);
        square.moveCenter(frame.center());
        if (row.background == B::black) {
            p.fillRect(frame, Qt::black);
        } else if (row.background == B::poster) {
            inputs.artwork.paint(p, scene.track ? scene.track->artworkURL : std::nullopt, square, 0, false, t);
            QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
            shade.setColorAt(0, black(0.1));
            shade.setColorAt(1, black(0.75));
            p.fillRect(frame, shade);
        } else {
            p.drawImage(square, blurredCover(painter, scene, inputs.artwork, t));
            p.fillRect(frame, black(row.veil));
        }
        if (g.holes) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(frame, mask(scene.size, true, scale));
        }
        p.end();
        kept = {stillKey, image};
    }
    return &kept.image;
}

const QImage& BackdropPainter::blurredCover(const QPainter& painter, const BackdropScene& scene,
                                            LockScreenArtwork& artwork, double t) {
    const std::optional<QUrl> url = scene.track ? scene.track->artworkURL : std::nullopt;
    const double side = std::max(scene.size.width(), scene.size.height());
    const int pixels = std::max(1, std::min(kBlurSide, int(std::ceil(side * pixelRatio(painter)))));
    const QString key = QStringLiteral("%1|%2|%3").arg(url ? url->toString() : QString(), number(side)).arg(pixels);
    if (key == m_blurKey && !m_blurred.isNull()) return m_blurred;
    // Worked at the reduced side, the radius scaled with it: a blur this wide
    // keeps no detail the full size would show.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        artwork.paint(p, url, QRectF(0, 0, pixels, pixels), 0, false, t);
    }
    GaussianBlur::blur(image, GaussianBlur::sigma(kCoverBlur * pixels / side));
    makeOpaque(image);
    m_blurred = image;
    m_blurKey = key;
    ++m_blursMade;
    return m_blurred;
}

const QImage& BackdropPainter::mask(const QSizeF& size, bool holes, double scale) {
    const QString key = QStringLiteral("%1x%2|%3|%4")
                            .arg(number(size.width()), number(size.height()),
                                 holes ? QStringLiteral("holes") : QString(), number(scale));
    if (m_mask.key == key && !m_mask.image.isNull()) return m_mask.image;
    QImage image;
    prepare(image, size, scale);
    image.fill(Qt::white);
    if (holes) {
        // Two soft holes punched out of a full mask: the login window's
        // password field below, its picture and name above.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        const BackdropGeometry g =
            BackdropGeometry::compute(size, {}, LockScreenStyle::constellation, std::nullopt, std::nullopt);
        for (const auto& hole : {g.lowerHole, g.upperHole})
            GaussianBlur::draw(p, hole.ellipse, hole.blur, [&hole](QPainter& q) {
                q.setPen(Qt::NoPen);
                q.setBrush(Qt::black);
                q.drawEllipse(hole.ellipse);
            });
    }
    m_mask = {key, image};
    return m_mask.image;
}

void BackdropPainter::paintBlobs(QPainter& painter, const BackdropScene& scene, double t,
                                 const LockScreenWords& words) {
    // Drawn small and laid on enlarged: the blobs are blurred wider than
    // anything the reduction loses.
    const double scale = pixelRatio(painter) / kBlobReduction;
    prepare(m_blobs, scene.size, scale);
    m_blobs.setDevicePixelRatio(1);
    const QRectF frame(QPointF(0, 0), scene.size);
    {
        QPainter p(&m_blobs);
        p.scale(scale, scale);
        words.paintBlobs(p, frame, *scene.palette, t);
        // Clear of the login window's controls: only the middle band keeps them.
        QLinearGradient band(frame.topLeft(), frame.bottomLeft());
        band.setColorAt(0, Qt::transparent);
        band.setColorAt(0.34, Qt::white);
        band.setColorAt(0.66, Qt::white);
        band.setColorAt(0.82, Qt::transparent);
        band.setColorAt(1, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(frame, band);
    }
    RowBands::drawImage(painter, frame, m_blobs);
}

void BackdropPainter::paintWords(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                                 const Inputs& inputs) {
    if (!inputs.words || !scene.lyrics || !scene.track) return;
    const QRectF frame(QPointF(0, 0), scene.size);
    const LockStyle& row = LockStyle::of(scene.style);
    if (row.words == LockStyle::Words::warp) {
        WarpLyricsView warp;
        warp.lyrics = *scene.lyrics;
        warp.track = *scene.track;
        warp.palette = scene.palette;
        warp.spanLower = g.wordsFrom;
        warp.spanUpper = 0.97;
        warp.design = scene.design;
        warp.paint(painter, frame, inputs.words->clock(), t, m_warpWords);
        return;
    }
    LockScreenWords::Words words;
    words.lyrics = *scene.lyrics;
    words.track = *scene.track;
    words.palette = scene.palette;
    if (row.words == LockStyle::Words::constellation) {
        words.renderer = LockScreenWords::Renderer::constellation;
        words.spanLower = g.wordsFrom;
        words.spanUpper = 0.97;
        words.arrival = 0.42;
    } else {
        words.renderer = LockScreenWords::Renderer::kinetic;
        words.leading = g.wordsFrom * scene.size.width();
        words.design = scene.design;
        words.glow = row.wordsGlow;
    }
    inputs.words->paintWords(painter, frame, words, t);
}

void BackdropPainter::paintShadow(QPainter& painter, Shadow& kept, const QRectF& square, double radius, double opacity,
                                  double blur, QPointF offset) {
    if (opacity <= 0 || square.isEmpty()) return;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(number(square.width()), number(square.height()), number(radius), number(opacity),
                                 number(blur), number(pixelRatio(painter)));
    if (kept.key != key) {
        const QRectF area(QPointF(0, 0), square.size());
        kept.picture = GaussianBlur::render(painter, area, blur, [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(ContinuousRect::path(area, radius), black(opacity));
        });
        kept.key = key;
    }
    GaussianBlur::place(painter, kept.picture, square.topLeft() + offset);
}

void BackdropPainter::paintCoverGroup(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g,
                                      double t, const Inputs& inputs, HitRegions* hits) {
    const Placement at = placement(t);
    const QRectF cover = at.cover;
    const double side = cover.width();
    const QPointF centre = cover.center();
    const std::optional<QUrl> url = scene.track ? scene.track->artworkURL : std::nullopt;
    const double beat = level(scene, t, inputs);
    const LockStyle& row = LockStyle::of(scene.style);

    // 1. The style's cover element.
    switch (row.cover) {
    case LockStyle::Cover::ring: {
        VisualizerRing ring;
        ring.side = side;
        ring.colour =
            scene.palette && !scene.palette->colors.isEmpty() ? scene.palette->colors.front() : Palette::accent();
        ring.playing = scene.isPlaying();
        ring.count = 64;
        ring.playingChange = m_ring;
        VisualizerPainter::paint(painter, ring, centre, t, beat);
        paintShadow(painter, m_coverShadow, cover, row.coverRadius * side, row.coverShadow, 30, QPointF(0, 8));
        inputs.artwork.paint(painter, url, cover, row.coverRadius * side, true, t);
        break;
    }
    case LockStyle::Cover::title:
        if (g.posterTitle)
            titleBlock(painter, scene.track, 54, g.posterTitle->width, scene.design)
                .drawShadowed(painter, QPointF(g.posterTitle->at.x(), centre.y() + 0.18 * side), g.posterTitle->width,
                              false, 0.4, 12, QPointF(0, 2));
        break;
    case LockStyle::Cover::record: {
        VinylRecord record;
        record.url = url;
        record.side = side;
        record.track = scene.track;
        record.armChange = m_arm;
        m_vinyl.paint(painter, record, centre, t, beat, inputs.artwork);
        break;
    }
    case LockStyle::Cover::cover: {
        const double radius = row.coverRadius * side;
        paintShadow(painter, m_coverShadow, cover, radius, row.coverShadow, 40, QPointF(0, 12));
        inputs.artwork.paint(painter, url, cover, radius, true, t);
        if (row.coverRim) {
            painter.save();
            painter.setPen(QPen(white(0.22), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(ContinuousRect::path(cover.adjusted(0.75, 0.75, -0.75, -0.75), radius));
            painter.restore();
        }
        break;
    }
    }

    // 2. The transport buttons.
    const QString middle = scene.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    const std::pair<QRectF, QString> buttons[] = {
        {at.previous, QStringLiteral("backward.fill")}, {at.play, middle}, {at.next, QStringLiteral("forward.fill")}};
    for (const auto& [square, name] : buttons) {
        paintShadow(painter, m_buttonShadow, square, square.width() / 2, 0.35, 12, QPointF(0, 4));
        RowBands::paint(
            painter, square,
            [&](int) {
                circleButton(painter, square, 0.28);
                Symbols::draw(painter, name, square.center(), 17, white(0.9), QFont::DemiBold);
            },
            kButtonRows);
    }

    // 3. The minimal style's title under the cover.
    if (g.minimalTitle)
        titleBlock(painter, scene.track, 20, g.minimalTitle->width, scene.design)
            .drawShadowed(painter, QPointF(centre.x(), centre.y() + side / 2 + 98), g.minimalTitle->width, true, 0.4,
                          12, QPointF(0, 2));

    // 4. The favourite star, its symbol replaced on a spring: the old glyph
    // shrinks and fades as the new one grows in (a little past its size, as
    // the spring overshoots) about the same centre.
    if (!g.star.isEmpty() && !at.star.isEmpty()) {
        const double p = m_favouriteAt ? Easing::spring(t - *m_favouriteAt, kStarResponse, kStarDamping) : 1;
        const double shown = std::clamp(p, 0.0, 1.0);
        const auto starOf = [](bool favourite) {
            return favourite ? QStringLiteral("star.fill") : QStringLiteral("star");
        };
        const auto colourOf = [](bool favourite) { return favourite ? Palette::accent() : white(0.9); };
        RowBands::paint(
            painter, at.star,
            [&](int) {
                circleButton(painter, at.star, 0.45);
                if (shown < 1)
                    symbol(painter, starOf(!scene.favourite), at.star.center(), 16, colourOf(!scene.favourite),
                           QFont::DemiBold, Easing::mix(1, kReplaceScale, shown), 1 - shown);
                symbol(painter, starOf(scene.favourite), at.star.center(), 16, colourOf(scene.favourite),
                       QFont::DemiBold, Easing::mix(kReplaceScale, 1, std::max(0.0, p)), shown);
            },
            kButtonRows);
    }

    // 5. The bubble's sung line.
    if (g.sungLine)
        paintSungLine(painter, scene, QPointF(g.sungLine->at.x(), centre.y() + side / 2 + 90), g.sungLine->width, t,
                      inputs);

    if (hits) {
        hits->add({QStringLiteral("cover"), g.cover, QString(), {}});
        hits->add({QStringLiteral("previous"), g.previous, QString(), {}});
        hits->add({QStringLiteral("play"), g.play, QString(), {}});
        hits->add({QStringLiteral("next"), g.next, QString(), {}});
        if (!g.star.isEmpty()) hits->add({QStringLiteral("star"), g.star, QString(), {}});
    }
}

void BackdropPainter::paintSungLine(QPainter& painter, const BackdropScene& scene, QPointF at, double width, double t,
                                    const Inputs& inputs) {
    if (!inputs.words || !scene.lyrics || !scene.track) return;
    const double now = inputs.words->clock().at(*scene.track, t);
    const std::optional<int> index = scene.lyrics->index(now);
    const QString text = index ? scene.lyrics->lines[*index].text : QString();
    if (!m_sungSeen) {
        m_sung = {text, QString(), -std::numeric_limits<double>::infinity()};
        m_sungSeen = true;
    } else if (text != m_sung.text) {
        m_sung = {text, m_sung.text, t};
    }
    const double p = Easing::cubicBezier(t - m_sung.at, kSungFade, 0, 0, 0.58, 1);
    const QFont font = FontDesigns::font(scene.design, 26, QFont::DemiBold, dpi(painter));
    const auto line = [&](const QString& shown, double opacity) {
        if (shown.isEmpty() || opacity <= 0) return;
        TextBlock block;
        for (const QString& part : twoLines(shown, font, width, painter.device()))
            block.lines.append({part, font, white(0.92), 0});
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        block.drawShadowed(painter, at, width, true, 0.5, 10, QPointF(0, 2));
        painter.restore();
    };
    if (p < 1) line(m_sung.previous, 1 - p);
    line(m_sung.text, p);
}

std::optional<double> BackdropPainter::nextFrame(const BackdropScene& scene, double t, const Inputs& inputs) const {
    const BackdropGeometry g = scene.geometry();
    const bool playing = scene.isPlaying();
    const LockStyle& row = LockStyle::of(scene.style);
    std::optional<double> next;
    const auto want = [&next](double interval) { next = next ? std::min(*next, interval) : interval; };
    if (g.background) {
        if (row.background == B::lava) want(LavaView::kFrameInterval);
        if (row.background == B::scene) want(kSceneFrame);
    }
    // At the blobs' next step.
    if (g.blobs && inputs.words && scene.palette) want(std::max(1e-3, blobStep(t) + kBlobFrame - t));
    if (g.words && inputs.words && playing) want(kFrame);
    if (fading(t)) want(kFrame);
    if (!g.coverGroup) return next;
    if (m_move && !Easing::springSettled(t - m_move->at, m_move->response, m_move->damping)) want(kFrame);
    if (m_favouriteAt && !g.star.isEmpty() && !Easing::springSettled(t - *m_favouriteAt, kStarResponse, kStarDamping))
        want(kFrame);
    switch (row.cover) {
    case LockStyle::Cover::record: {
        VinylRecord record;
        record.side = g.side;
        record.track = scene.track;
        record.armChange = m_arm;
        if (record.moves(t)) want(kFrame);
        break;
    }
    case LockStyle::Cover::ring: {
        VisualizerRing ring;
        ring.playing = playing;
        ring.playingChange = m_ring;
        if (ring.moves(t)) want(kFrame);
        break;
    }
    case LockStyle::Cover::cover:
    case LockStyle::Cover::title: break;
    }
    // Every cover but the title turns over at a change of cover.
    if (row.cover != LockStyle::Cover::title && inputs.artwork.moves(true, t)) want(kFrame);
    if (g.sungLine && inputs.words && (playing || t - m_sung.at < kSungFade)) want(kFrame);
    return next;
}
