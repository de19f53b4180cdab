#include "settings/preview/LockStyleThumb.h"

#include "lockscreen/LockScreenArtwork.h"
#include "lockscreen/LockStyle.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/scenes/LavaView.h"
#include "lockscreen/scenes/MusicScene.h"
#include "lockscreen/scenes/VinylRecord.h"
#include "lockscreen/scenes/VisualizerPainter.h"
#include "lockscreen/scenes/VisualizerRing.h"
#include "model/media/CoverFlip.h"
#include "ui/Palette.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/FontDesign.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Thumb = LockStyleThumb;

// The largest picture a thumbnail is drawn into, in device pixels a side.
constexpr double kMaxPixels = 4096;

// Device pixels per point where the painter draws now.
double deviceScale(const QPainter& painter) {
    const QTransform m = painter.deviceTransform();
    return std::max(1e-3, std::hypot(m.m11(), m.m12()));
}

double dpi(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
}

// A square of `side` centred on `centre`.
QRectF square(QPointF centre, double side) { return {centre.x() - side / 2, centre.y() - side / 2, side, side}; }

// A thumbnail has no sound to follow: it pulses with the made-up beat.
double madeUpLevel(double t) {
    return MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, t, true);
}

// The sketches' type, all of it set in the thumbnail's font design.
void drawColumn(QPainter& painter, const Thumb::Column& column, FontDesign design) {
    struct Set {
        QFont font;
        double width = 0;
        double height = 0;
    };
    QList<Set> sets;
    double width = 0, height = 0;
    for (const Thumb::Line& line : column.lines) {
        Set set{FontDesigns::font(design, line.points, line.weight, dpi(painter))};
        set.width = TextMeasurer::current().width(line.text, set.font);
        const QFontMetricsF metrics(set.font, painter.device());
        set.height = metrics.ascent() + metrics.descent();
        width = std::max(width, set.width);
        height += set.height;
        sets.append(set);
    }
    height += column.spacing * std::max<qsizetype>(0, column.lines.size() - 1);

    QPointF at(column.centre.x() - width / 2, column.centre.y() - height / 2);
    constexpr int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    for (qsizetype i = 0; i < column.lines.size(); ++i) {
        const Thumb::Line& line = column.lines[i];
        const Set& set = sets[i];
        const QRectF rect(at, QSizeF(width, set.height));
        if (line.glows) {
            const double pad = set.height / 4;
            GaussianBlur::draw(painter, rect.adjusted(-pad, -pad, pad, pad), 5, [&](QPainter& p) {
                p.setFont(set.font);
                p.setPen(Palette::accent());
                p.drawText(rect, flags, line.text);
            });
        }
        const QColor colour = Palette::withOpacity(Qt::white, line.opacity);
        painter.save();
        painter.setFont(set.font);
        painter.setPen(colour);
        painter.drawText(rect, flags, line.text);
        DrawnTexts::note(painter, rect, line.text, line.text, set.font, colour);
        painter.restore();
        at.ry() += set.height + column.spacing;
    }
}

}  // namespace

LockStyleThumb::LockStyleThumb(Covers covers, QObject* parent) : QObject(parent), m_covers(std::move(covers)) {}

LockStyleThumb::~LockStyleThumb() = default;

const QString& LockStyleThumb::sampleTitle() {
    static const QString title = QStringLiteral("Paper Lantern");
    return title;
}

const QStringList& LockStyleThumb::warpWords() {
    static const QStringList words{QStringLiteral("the"), QStringLiteral("quiet"), QStringLiteral("TIDE")};
    return words;
}

LockStyleThumb::Layout LockStyleThumb::layout(LockScreenStyle style, double width) {
    using K = LockStyle::Sketch;
    const LockStyle& row = LockStyle::of(style);
    const double w = width;
    const double h = 0.625 * w;
    Layout l;
    l.width = w;
    l.height = h;
    l.cornerRadius = 0.05 * w;
    l.clock = {{0.5 * w, 0.12 * h}, 0, {{QStringLiteral("9:41"), 0.11 * h, QFont::DemiBold, 0.85}}};
    const QPointF middle(0.5 * w, 0.5 * h);

    // Behind the clock.
    l.background = row.background;
    switch (row.background) {
    case Background::lava: l.blur = 0.08 * w; break;
    case Background::black: break;
    case Background::scene: l.scene = Round{middle, 0.42 * h}; break;
    case Background::poster: l.backgroundCover = square(middle, w); break;
    case Background::blurredCover:
        l.backgroundCover = square(middle, w);
        l.blur = 0.08 * w;
        l.veil = row.veil;
        break;
    }

    // In front of it: the cover, 0.42 H a side with corners of 5 % of that, unless said otherwise.
    const double side = 0.42 * h;
    const auto cover = [&](QPointF centre, double radius = 0.05) {
        l.cover = Cover{square(centre, side), radius * side};
    };
    switch (row.sketch) {
    case K::stars:
        cover({0.28 * w, 0.5 * h});
        for (const auto& [x, y] : {std::pair{0.55, 0.38}, {0.68, 0.50}, {0.80, 0.36}, {0.88, 0.58}, {0.66, 0.68}})
            l.stars.append({x * w, y * h});
        break;
    case K::bars: {
        cover({0.25 * w, 0.5 * h});
        // Three bars centred on each other round (0.68 W, 0.5 H): dim, bright, dim.
        const double bar = 0.045 * h, gap = 0.05 * h;
        double top = 0.5 * h - (3 * bar + 2 * gap) / 2;
        const double lengths[] = {0.30 * w, 0.40 * w, 0.34 * w};
        for (int i = 0; i < 3; ++i) {
            const bool bright = i == 1;
            l.bars.append(
                {{0.68 * w - lengths[i] / 2, top, lengths[i], bar}, bright ? 0.95 : 0.30, bright && row.wordsGlow});
            top += bar + gap;
        }
        break;
    }
    case K::bubble:
        cover(middle, 0.17);
        l.capsule = QRectF(0.5 * w - 0.15 * w, 0.8 * h - 0.0225 * h, 0.3 * w, 0.045 * h);
        break;
    case K::record: l.record = Round{middle, 1.1 * side}; break;
    case K::poster:
        l.texts.append(
            {{0.3 * w, 0.66 * h},
             1,
             {{sampleTitle(), 0.1 * h, QFont::Bold, 1}, {QStringLiteral("Artist"), 0.06 * h, QFont::Medium, 0.7}}});
        break;
    case K::minimal:
        cover(middle, 0.04);
        l.texts.append(
            {{0.5 * w, 0.84 * h}, 0, {{sampleTitle() + QStringLiteral(" · Artist"), 0.055 * h, QFont::Medium, 0.8}}});
        break;
    case K::ring:
        l.ring = Round{middle, 0.336 * h};
        l.cover = Cover{square(middle, 0.336 * h), 0.168 * h, false};
        break;
    case K::warp: {
        cover({0.22 * w, 0.5 * h});
        // Heavy words about (0.64 W, 0.5 H), each moved by a fixed number of points.
        const QPointF centre(0.64 * w, 0.5 * h);
        const QStringList& words = warpWords();
        l.texts.append({centre + QPointF(4, -6), 0, {{words[0], 0.07 * h, QFont::ExtraBold, 0.3}}});
        l.texts.append({centre + QPointF(-14, 10), 0, {{words[1], 0.12 * h, QFont::ExtraBold, 0.6}}});
        l.texts.append({centre + QPointF(10, -2), 0, {{words[2], 0.24 * h, QFont::ExtraBold, 1, true}}});
        break;
    }
    case K::cover: cover(middle); break;
    }
    return l;
}

LockStyleThumb::Views& LockStyleThumb::viewsFor(CoverFlip& flip) {
    if (!m_views || m_flip != &flip) {
        m_views = Views{m_covers(flip), m_covers(flip), m_covers(flip)};
        m_flip = &flip;
        for (const auto* views : {&m_views->background, &m_views->foreground, &m_views->record})
            connect(views->get(), &LockScreenArtwork::changed, this, &LockStyleThumb::changed);
    }
    return *m_views;
}

void LockStyleThumb::paint(QPainter& painter, double width, LockScreenStyle style, LockScreenFont font,
                           const std::optional<QUrl>& cover, CoverFlip& flip, bool still, double t) {
    const double scale = deviceScale(painter);
    // Below a point there is nothing to see; past the cap, too much to hold.
    if (!(width >= 1) || width * scale > kMaxPixels || !std::isfinite(t)) return;
    const Layout l = layout(style, width);
    Views& views = viewsFor(flip);
    const FontDesign design = LockScreenFonts::design(font);
    // The moment the lava, the scenes and the ring are drawn at.
    const double d = still ? kStillAt : t;
    const QRectF frame(0, 0, l.width, l.height);

    // Drawn into a picture of its own, whose corners are then cut smoothly
    // (a clip would leave them jagged); kept for the next frame of that size.
    const QSize pixels(std::max(1, int(std::ceil(l.width * scale))), std::max(1, int(std::ceil(l.height * scale))));
    if (m_layer.size() != pixels) m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    QImage& layer = m_layer;
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        const DrawnTexts::Layer recorded(painter, &layer, QPointF(0, 0), 1);
        QPainter p(&layer);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

        switch (l.background) {
        case Background::lava: {
            LavaView lava;
            lava.playing = true;
            lava.blur = l.blur;
            if (still) lava.frozenAt = kStillAt;
            lava.paint(p, frame, nullptr, t);
            break;
        }
        case Background::black: p.fillRect(frame, Qt::black); break;
        case Background::scene:
            MusicScene::paint(p, style, {frame.size(), l.scene->centre, l.scene->side}, MusicScene::sceneTime(d, true),
                              madeUpLevel(d), MusicScene::colours(std::nullopt));
            break;
        case Background::poster: {
            views.background->paint(p, cover, l.backgroundCover, 0, true, t);
            QLinearGradient darker(0, 0, 0, l.height);
            darker.setColorAt(0, Qt::transparent);
            darker.setColorAt(1, Palette::withOpacity(Qt::black, 0.7));
            p.fillRect(frame, darker);
            break;
        }
        case Background::blurredCover:
            GaussianBlur::draw(p, l.backgroundCover, l.blur,
                               [&](QPainter& q) { views.background->paint(q, cover, l.backgroundCover, 0, false, t); });
            p.fillRect(frame, Palette::withOpacity(Qt::black, l.veil));
            break;
        }

        drawColumn(p, l.clock, design);

        if (l.ring) {
            VisualizerRing ring;
            ring.side = l.ring->side;
            ring.colour = Palette::accent();
            ring.playing = true;
            ring.count = 64;
            VisualizerPainter::paint(p, ring, l.ring->centre, d, madeUpLevel(d));
        }
        if (l.cover) {
            if (l.cover->shadow) {
                const QRectF dropped = l.cover->square.translated(0, 2);
                GaussianBlur::draw(p, dropped, 6, [&](QPainter& q) {
                    q.setRenderHint(QPainter::Antialiasing, true);
                    q.fillPath(ContinuousRect::path(dropped, l.cover->radius), Palette::withOpacity(Qt::black, 0.4));
                });
            }
            views.foreground->paint(p, cover, l.cover->square, l.cover->radius, true, t);
        }
        if (l.record) {
            // No track: the record rests, its arm lifted.
            VinylRecord record;
            record.url = cover;
            record.side = l.record->side;
            m_vinyl.paint(p, record, l.record->centre, t, 0, *views.record);
        }
        if (!l.stars.isEmpty()) {
            QPainterPath joins(l.stars.front());
            for (qsizetype i = 1; i < l.stars.size(); ++i) joins.lineTo(l.stars[i]);
            p.strokePath(joins, QPen(Palette::withOpacity(Qt::white, 0.4), 0.7));
            for (const QPointF& star : l.stars) {
                QPainterPath dot;
                dot.addEllipse(star, 2, 2);
                p.fillPath(dot, Qt::white);
            }
        }
        for (const Bar& bar : l.bars) {
            const QPainterPath capsule = ContinuousRect::path(bar.rect, bar.rect.height() / 2);
            if (bar.glows)
                GaussianBlur::draw(p, bar.rect, 4, [&](QPainter& q) {
                    q.setRenderHint(QPainter::Antialiasing, true);
                    q.fillPath(capsule, Palette::withOpacity(Palette::accent(), bar.opacity));
                });
            p.fillPath(capsule, Palette::withOpacity(Qt::white, bar.opacity));
        }
        if (l.capsule)
            p.fillPath(ContinuousRect::path(*l.capsule, l.capsule->height() / 2),
                       Palette::withOpacity(Qt::white, 0.95));
        for (const Column& column : l.texts) drawColumn(p, column, design);

        // What lies outside the rounded outline is drawn to be taken away:
        // a composition mode acts only where something is drawn.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        QPainterPath outside;
        outside.addRect(frame.adjusted(-1, -1, 1, 1));
        p.fillPath(outside.subtracted(ContinuousRect::path(frame, l.cornerRadius)), Qt::black);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(frame, layer);
    // The border, one point wide inside the outline.
    painter.setPen(QPen(Palette::withOpacity(Qt::white, 0.12), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousRect::path(frame.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, l.cornerRadius - 0.5)));
    painter.restore();
}

bool LockStyleThumb::moves(LockScreenStyle style, CoverFlip& flip, bool still, double t) {
    const LockStyle& row = LockStyle::of(style);
    const bool animated = row.background == Background::lava || row.background == Background::scene ||
                          row.cover == LockStyle::Cover::ring;
    if (animated && !still) return true;
    // Every cover that turns turns through the same transition.
    return viewsFor(flip).foreground->moves(true, t);
}
