/*
 * Draws the turning edge glow for one display and asks for repaints through changed(). The setters
 * store what differs and drop repeated values; playing, shown and the glow setting together decide
 * whether a frame timer runs. Each tick only emits changed(), and the drawing happens when paint()
 * is called with a frame time, which becomes the glow's angle.
 */
#include "lockscreen/backdrop/EdgeGlowView.h"

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QPointer>

#include <cmath>

namespace {

// The system's purple and pink, as the island's dark appearance draws them.
const QColor kPurple(191, 90, 242);
const QColor kPink(255, 55, 95);

}  // namespace

EdgeGlowView::EdgeGlowView(const Services& services, QObject* parent) : QObject(parent), m_services(services) {
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (!Settings::lockScreenGlow.is(key)) return;
        keepFramesComing();
        emit changed();
    });
    connect(&m_services.screens, &Screens::changed, this, &EdgeGlowView::changed);
}

EdgeGlowView::~EdgeGlowView() { m_frames.cancel(); }

void EdgeGlowView::setPalette(const std::optional<ArtworkPalette>& palette) {
    if (palette == m_palette) return;
    m_palette = palette;
    emit changed();
}

void EdgeGlowView::setDisplayID(std::optional<quint32> displayID) {
    if (displayID == m_displayID) return;
    m_displayID = displayID;
    emit changed();
}

void EdgeGlowView::setPlaying(bool playing) {
    if (playing == m_playing) return;
    m_playing = playing;
    keepFramesComing();
    emit changed();
}

void EdgeGlowView::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    keepFramesComing();
}

// Safe to call after every change: a running timer is left as it is, so repeated calls never stack
// a second one.
void EdgeGlowView::keepFramesComing() {
    const bool wanted = m_shown && m_playing && EdgeGlow::mode(m_services.defaults) != EdgeGlow::Mode::off;
    if (wanted && m_frames.isCancelled()) {
        QPointer<EdgeGlowView> self(this);
        m_frames = m_services.clock.every(kFrameInterval, [self] {
            if (self) emit self->changed();
        });
    } else if (!wanted && !m_frames.isCancelled()) {
        m_frames.cancel();
    }
}

void EdgeGlowView::paint(QPainter& painter, const QRectF& frame, double t) {
    // While paused, the last drawn time is used again, so a repaint for a new palette or screen
    // keeps the glow at its angle. The very first frame has no such time and takes t.
    const double at = m_playing || !m_lastDrawn ? t : *m_lastDrawn;
    m_lastDrawn = at;
    draw(painter, frame, m_glow, EdgeGlow::mode(m_services.defaults), m_services.screens, m_displayID, m_palette, at);
}

void EdgeGlowView::draw(QPainter& painter, const QRectF& frame, GlowPainter& glow, EdgeGlow::Mode mode,
                        const Screens& screens, std::optional<quint32> displayID,
                        const std::optional<ArtworkPalette>& palette, double t) {
    if (mode == EdgeGlow::Mode::off) return;
    const auto screen = screenFor(screens, displayID);
    if (!screen) return;
    const GlowLayout layout(*screen, screens.all(), mode == EdgeGlow::Mode::joined);
    glow.paint(painter, frame, layout, colors(palette), angle(t));
}

std::optional<ScreenInfo> EdgeGlowView::screenFor(const Screens& screens, std::optional<quint32> displayID) {
    // An ID that matches no screen falls back to the main one, just as no ID does.
    if (displayID)
        if (auto screen = screens.byID(*displayID)) return screen;
    return screens.main();
}

QList<QColor> EdgeGlowView::colors(const std::optional<ArtworkPalette>& palette) {
    // At most four palette colours are used. With fewer than two, the defaults fill up to three: a
    // single cover colour gives that colour, the accent and purple.
    QList<QColor> colours = palette ? palette->colors.mid(0, 4) : QList<QColor>();
    if (colours.size() >= 2) return colours;
    colours.append({Palette::accent(), kPurple, kPink});
    return colours.mid(0, 3);
}

// Degrees at 24 a second, a full turn every 15 seconds: t = 20 gives 480, which wraps to 120.
double EdgeGlowView::angle(double t) { return std::fmod(t * 24, 360.0); }
