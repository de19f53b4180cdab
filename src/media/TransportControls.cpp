/*
 * Draws a row of five playback buttons and registers their clickable areas. The layout is worked
 * out by buttons(), which both the drawing and the hit areas use, so what is seen and what is
 * clicked agree. Under an unscaled painter the row comes from a picture cache shared by all
 * instances, keyed by everything that Look holds; under any other transform it is drawn directly.
 * Hit regions are added on each paint that is given both a place for them and the actions.
 */
#include "media/TransportControls.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>

#include <cmath>

namespace {

// The row looks the same frame after frame (the scrubber beside it moves five
// times a second), so each look is drawn once and then copied.
struct Look {
    bool playing;
    bool shuffle;
    int repeat;
    // Kept as an integer so that equality and hashing are exact: a ratio of 1.25 is stored as 125.
    int scale;   // device pixels per point, in 1/100
    int phaseX;  // where the row starts inside a device pixel, in 1/kPhases
    int phaseY;
    bool operator==(const Look&) const = default;
};

// Has to stay in Look's namespace, where QHash finds it by argument-dependent lookup.
size_t qHash(const Look& look, size_t seed = 0) {
    return qHashMulti(seed, look.playing, look.shuffle, look.repeat, look.scale, look.phaseX, look.phaseY);
}

// Rounding to the nearest eighth puts the row at most 1/16 of a device pixel from its true place.
constexpr int kPhases = 8;
constexpr qsizetype kMostLooks = 64;
constexpr int kBleed = 2;

// One cache for the process, with no lock around it, so painting has to stay on one thread.
QHash<Look, QImage>& pictures() {
    static QHash<Look, QImage> cache;
    return cache;
}

// Whole device pixels and the phase within one; a phase that rounds up to a
// whole pixel is the next pixel's phase 0.
double split(double v, int& phase) {
    // Floor, not truncation, keeps the phase from going negative: -0.3 becomes whole -1 and phase
    // 6, while 10.97 rounds up to whole 11 and phase 0.
    double whole = std::floor(v);
    phase = int(std::lround((v - whole) * kPhases));
    if (phase == kPhases) {
        whole += 1;
        phase = 0;
    }
    return whole;
}

}  // namespace

TransportControls::TransportControls(bool isPlaying, PlayerModes::Modes modes)
    : m_isPlaying(isPlaying), m_modes(modes) {}

TransportControls::Button TransportControls::mode(const QString& region, const QString& symbol, bool isOn, double x,
                                                  double y) const {
    // The empty last field marks a mode button, which has no turn; paint() must not read it for
    // these regions.
    return {region,
            symbol,
            kModePoints,
            QRectF(x, y, kModeWidth, kHeight),
            isOn ? Palette::accent() : Palette::withOpacity(Palette::text(), kOffOpacity),
            std::nullopt};
}

TransportControls::Button TransportControls::button(const QString& region, const QString& symbol, double size,
                                                    int turns, double x, double y) const {
    return {region,
            symbol,
            size,
            QRectF(x, y, kTransportWidth, kHeight),
            Palette::withOpacity(Palette::text(), kTransportOpacity),
            turns};
}

std::vector<TransportControls::Button> TransportControls::buttons(QPointF origin) const {
    using Repeat = PlayerModes::RepeatMode;
    const double y = origin.y();
    double x = origin.x();
    std::vector<Button> row;
    // The arguments of each call are built with the current x before the body moves x past that
    // button, so the order of the calls is the order from left to right.
    const auto next = [&](Button b) {
        x = b.frame.right() + kSpacing;
        row.push_back(std::move(b));
    };
    next(mode(QStringLiteral("media.shuffle"), QStringLiteral("shuffle"), m_modes.shuffle, x, y));
    next(button(QStringLiteral("media.previous"), QStringLiteral("backward.fill"), kSkipPoints, -1, x, y));
    next(button(QStringLiteral("media.playPause"),
                m_isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), kPlayPoints, 0, x, y));
    next(button(QStringLiteral("media.next"), QStringLiteral("forward.fill"), kSkipPoints, 1, x, y));
    // Repeating one song changes the symbol as well as the colour; any mode but off is lit.
    next(mode(QStringLiteral("media.repeat"),
              m_modes.repeatMode == Repeat::one ? QStringLiteral("repeat.1") : QStringLiteral("repeat"),
              m_modes.repeatMode != Repeat::off, x, y));
    return row;
}

void TransportControls::drawRow(QPainter& painter, QPointF origin) const {
    for (const Button& b : buttons(origin))
        Symbols::draw(painter, b.symbol, b.frame.center(), b.size, b.colour, QFont::DemiBold);
}

void TransportControls::paint(QPainter& painter, QPointF origin, HitRegions* hits, const Actions* actions) const {
    const QTransform& transform = painter.worldTransform();
    // A cached picture is only right for a plain shift; scaled or rotated, the row is drawn
    // afresh.
    if (!transform.isIdentity() && transform.type() != QTransform::TxTranslate) {
        drawRow(painter, origin);
    } else {
        // Copied onto whole device pixels from a picture drawn at the same phase.
        const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPointF at = transform.map(origin) * dpr;
        int phaseX = 0;
        int phaseY = 0;
        const QPointF whole(split(at.x(), phaseX), split(at.y(), phaseY));
        // Filled by position, so the order must match Look's fields.
        const Look look{m_isPlaying, m_modes.shuffle, int(m_modes.repeatMode), int(std::lround(dpr * 100)),
                        phaseX,      phaseY};
        auto& cache = pictures();
        auto it = cache.constFind(look);
        if (it == cache.constEnd()) {
            // The whole cache is emptied rather than one entry; the iterator is set again by the
            // insert below.
            if (cache.size() >= kMostLooks) cache.clear();
            // The margin on both sides holds strokes that reach past the row, and the extra pixel
            // takes up the phase shift.
            QImage picture(int(std::ceil(kWidth * dpr)) + 2 * kBleed + 1,
                           int(std::ceil(kHeight * dpr)) + 2 * kBleed + 1, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            {
                QPainter p(&picture);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.translate(kBleed + double(phaseX) / kPhases, kBleed + double(phaseY) / kPhases);
                p.scale(dpr, dpr);
                drawRow(p, QPointF(0, 0));
            }
            // Set only after drawing: set earlier, the inner painter would apply the ratio itself,
            // on top of the scale above.
            picture.setDevicePixelRatio(dpr);
            it = cache.insert(look, picture);
        }
        painter.save();
        painter.resetTransform();
        // With the transform reset, positions are still in points, hence the division. At ratio 2,
        // an x of 10.3 is pixel 20.6, so whole 20 and phase 5; the picture goes to point 9, pixel
        // 18, and its row starts 2.625 pixels in, at 20.625.
        painter.drawImage(QPointF((whole.x() - kBleed) / dpr, (whole.y() - kBleed) / dpr), *it);
        painter.restore();
    }
    if (!hits || !actions) return;
    for (const Button& b : buttons(origin)) {
        std::function<void()> action;
        if (b.region == QLatin1String("media.shuffle")) {
            action = actions->toggleShuffle;
        } else if (b.region == QLatin1String("media.repeat")) {
            action = actions->cycleRepeat;
        } else {
            // Regions reaching this branch must come from button(), since the turn is dereferenced
            // below: -1 is previous, 1 is next and 0 is play or pause.
            const Command command = b.turns == -1  ? Command::previous
                                    : b.turns == 1 ? Command::next
                                                   : Command::playPause;
            // Captures copies, so the click still works after the caller's Actions are gone.
            action = [transport = actions->transport, command, turns = *b.turns] {
                if (transport) transport(command, turns);
            };
        }
        hits->add({b.region, b.frame, {}, std::move(action)});
    }
}
