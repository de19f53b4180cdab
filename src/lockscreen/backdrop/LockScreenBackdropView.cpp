/*
 * Two paths lead through this code, one for changes and one for frames. A signal from the model,
 * settings or screens runs changed(), which builds a scene, compares it with the last one followed
 * and passes a different one to the painter and the glow before asking for a repaint. Each paint
 * event builds the scene afresh, draws it and books at most one timer for the next frame, whose
 * callback asks for another repaint. m_frameDue ties these together: it must be true just while
 * that timer is pending.
 */
#include "lockscreen/backdrop/LockScreenBackdropView.h"

#include "lockscreen/LockScreenArtwork.h"
#include "lockscreen/backdrop/EdgeGlowView.h"
#include "model/IslandModel.h"
#include "platform/UserDefaults.h"
#include "platform/screens/Screens.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/text/DrawnTexts.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

// m_glow is built from m_services, not from the parameter, which has been moved from by then. This
// relies on m_services being declared before m_glow in the class.
LockScreenBackdropView::LockScreenBackdropView(IslandModel& model, Services services, std::optional<quint32> displayID,
                                               QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_services(std::move(services)),
      m_displayID(displayID),
      m_glow(std::make_unique<EdgeGlowView>(
          EdgeGlowView::Services{m_services.clock, m_services.screens, m_services.defaults})) {
    setObjectName(QStringLiteral("lockScreenBackdropView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_glow->setDisplayID(displayID);
    connect(&model, &IslandModel::changed, this, [this] { changed(); });
    connect(&m_services.defaults, &UserDefaults::changed, this, [this] { changed(); });
    connect(&m_services.screens, &Screens::changed, this, [this] { changed(); });
    // scene() reads nothing from the artwork store, so comparing scenes in changed() would miss a
    // cover that has just arrived. The repaint is asked for directly instead.
    connect(&m_services.artwork, &LockScreenArtwork::changed, this, [this] {
        m_painter.forgetCovers();
        update();
    });
    // The glow's frames ride on the view's own while those come: one paint
    // a frame, not one for each layer that moves.
    connect(m_glow.get(), &EdgeGlowView::changed, this, [this] {
        if (!m_frameDue) update();
    });
    // m_scene is still empty here, so this first call passes the comparison and gives the painter
    // and the glow their starting state before any paint.
    changed();
}

LockScreenBackdropView::~LockScreenBackdropView() { m_frame.cancel(); }

BackdropScene LockScreenBackdropView::scene(const QSizeF& size) const {
    BackdropScene s;
    s.size = size;
    const auto& track = m_model.nowPlaying();
    const auto& lyrics = m_model.lyrics();
    s.track = track;
    s.palette = m_model.palette();
    s.lyrics = lyrics;
    s.style = LockScreenStyles::current(m_services.defaults);
    s.design = LockScreenFonts::design(LockScreenFonts::current(m_services.defaults));
    // Calling an empty std::function throws, so each callback is tested first; without one the
    // answer is false.
    s.favourite = m_services.isFavourite && m_services.isFavourite();
    const auto screens = m_services.screens.all();
    // With no screens, or a first screen without a number, firstScreenId keeps its default.
    if (!screens.isEmpty() && screens.front().isNumbered) s.firstScreenId = screens.front().displayID;
    s.displayId = m_displayID;
    BackdropSnapshot& b = s.layout;
    b.hasTrack = track.has_value();
    b.hasArtwork = track && track->artworkURL;
    b.hasPalette = s.palette.has_value();
    b.lyricsSynced = lyrics && lyrics->isSynced;
    b.lyricLines = lyrics ? int(lyrics->lines.size()) : 0;
    b.coverRevealed = m_model.coverRevealed();
    b.revealedDisplay = m_model.revealedDisplay();
    b.coverEnlarged = m_model.coverEnlarged();
    b.canFavourite = m_services.canFavourite && m_services.canFavourite();
    b.spread = LockScreenSpreads::current(m_services.defaults);
    return s;
}

void LockScreenBackdropView::changed() {
    const double t = FrameTime::now(m_services.clock);
    // The model tells of every assignment, changed or not, and of fields the
    // backdrop does not draw: only a different scene is drawn again.
    BackdropScene now = scene(size());
    // An empty m_scene counts as different. The glow's palette and playing state may be skipped
    // here too, since both come from parts of the scene.
    if (m_scene && *m_scene == now) return;
    // Noted now, so a slide starts at the change and not at the next frame drawn.
    m_painter.follow(now, t);
    // follow() has to come before this move, which leaves `now` without its contents.
    m_scene = std::move(now);
    const auto& track = m_model.nowPlaying();
    m_glow->setPalette(m_model.palette());
    m_glow->setPlaying(track && track->isPlaying);
    update();
}

void LockScreenBackdropView::paint(QPainter& painter, const QSizeF& size, double t, HitRegions* hits) {
    paintScene(painter, scene(size), t, hits);
}

// Shared by the screen and by offscreen pictures, so both go through the same m_painter and
// whatever slides it is following. Booking the next frame is left to paintEvent.
void LockScreenBackdropView::paintScene(QPainter& painter, const BackdropScene& scene, double t, HitRegions* hits) {
    m_painter.paint(painter, scene, t, {m_services.artwork, m_services.words, m_services.beat, m_glow.get()}, hits);
}

QImage LockScreenBackdropView::render(const QSize& size, double t, DrawnTexts* texts, HitRegions* hits) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Declared before the painter, so it is destroyed after it and covers all the drawing.
    std::optional<DrawnTexts::Recording> recording;
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    paint(painter, QSizeF(size), t, hits);
    return image;
}

void LockScreenBackdropView::paintEvent(QPaintEvent*) {
    const double t = FrameTime::now(m_services.clock);
    // One scene for the frame and the question of the next: it reads the
    // model, the settings and the screens.
    const BackdropScene now = scene(QSizeF(size()));
    QPainter painter(this);
    paintScene(painter, now, t);
    scheduleFrame(now, t);
}

void LockScreenBackdropView::scheduleFrame(const BackdropScene& scene, double t) {
    // A repaint caused by a change may come while a timer is pending; that timer stands, and no
    // second chain of frames starts.
    if (m_frameDue) return;
    auto next = m_painter.nextFrame(scene, t, {m_services.artwork, m_services.words, m_services.beat});
    // The sooner of the two wins: with nothing due from the painter but the glow ticking, the
    // delay is kFrameInterval, and a longer delay from the painter is cut to it.
    if (m_glow->isTicking()) next = std::min(next.value_or(EdgeGlowView::kFrameInterval), EdgeGlowView::kFrameInterval);
    // Nothing moves, so the chain ends here until a change asks for a repaint.
    if (!next) return;
    m_frameDue = true;
    m_frame = m_services.clock.after(*next, [self = QPointer(this)] {
        if (!self) return;
        // Cleared before the repaint, so that paint can book the frame after it. Left set, it
        // would stop the animation and also silence the glow's own update requests.
        self->m_frameDue = false;
        self->update();
    });
}

void LockScreenBackdropView::showEvent(QShowEvent* event) {
    m_glow->setShown(true);
    QWidget::showEvent(event);
}

void LockScreenBackdropView::hideEvent(QHideEvent* event) {
    m_glow->setShown(false);
    // The timer and its flag go together: a flag left set without a timer would keep
    // scheduleFrame() from booking anything once the view is shown again. The paint that follows
    // showing restarts the chain.
    m_frame.cancel();
    m_frameDue = false;
    QWidget::hideEvent(event);
}
