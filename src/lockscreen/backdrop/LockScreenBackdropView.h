#pragma once

#include "lockscreen/backdrop/BackdropPainter.h"
#include "platform/Clock.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DrawnTexts;
class EdgeGlowView;
class HitRegions;
class IslandModel;
class LockScreenArtwork;
class LockScreenWords;
class MusicBeat;
class Screens;
class UserDefaults;

// The picture one lock-screen window shows over its whole screen: the
// track that was playing at the lock, drawn by BackdropPainter in the style
// the user chose, with the edge glow over it. It takes no input: clicks
// reach the player through the click watcher, which tests the same squares.
//
// It redraws when the model, the settings, the screens or a cover change,
// and otherwise only while something of it moves; a still style (minimal,
// paused) draws one frame and schedules none. Main thread only.
class LockScreenBackdropView final : public QWidget {
    Q_OBJECT
public:
    // What it draws from; each must outlive the view. `words` and `beat`
    // may be null (no blobs or words; the made-up beat).
    struct Services {
        Clock& clock;
        const Screens& screens;
        const UserDefaults& defaults;
        LockScreenArtwork& artwork;
        const LockScreenWords* words = nullptr;
        const MusicBeat* beat = nullptr;
        // The player's favourite: whether it can be set, and whether it is.
        std::function<bool()> canFavourite = {};
        std::function<bool()> isFavourite = {};
    };

    // `displayID`: the display it covers (none: the first screen).
    LockScreenBackdropView(IslandModel& model, Services services, std::optional<quint32> displayID,
                           QWidget* parent = nullptr);
    ~LockScreenBackdropView() override;

    std::optional<quint32> displayID() const { return m_displayID; }
    // What a frame at the present moment is drawn from, for a view of `size`.
    BackdropScene scene(const QSizeF& size) const;
    // Draws the frame at t for a view of `size`; the cover group's squares go into `hits`.
    void paint(QPainter& painter, const QSizeF& size, double t, HitRegions* hits = nullptr);
    // The frame at t in a picture of `size`, with its texts and hit regions
    // recorded where asked.
    QImage render(const QSize& size, double t, DrawnTexts* texts = nullptr, HitRegions* hits = nullptr);
    // Takes the scene afresh (the player's favourite is no field of the model).
    void refresh() { changed(); }
    // Whether a next frame is scheduled.
    bool isTicking() const { return m_frameDue; }
    const BackdropPainter& painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void changed();
    void paintScene(QPainter& painter, const BackdropScene& scene, double t, HitRegions* hits = nullptr);
    void scheduleFrame(const BackdropScene& scene, double t);

    IslandModel& m_model;
    Services m_services;
    std::optional<quint32> m_displayID;
    BackdropPainter m_painter;
    std::unique_ptr<EdgeGlowView> m_glow;
    std::optional<BackdropScene> m_scene;  // as last followed
    TimerHandle m_frame;
    bool m_frameDue = false;
};
