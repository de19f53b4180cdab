#pragma once

#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/GlowPainter.h"
#include "model/media/ArtworkPalette.h"
#include "platform/Clock.h"
#include "platform/screens/Screens.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRectF>

#include <optional>

class UserDefaults;

// The glow in the cover's colours along the edges of one screen, drawn over
// the lock-screen backdrop. It draws nothing while "lockScreenGlow" is off;
// otherwise it finds its screen by number (else the main screen, else it
// draws nothing), lays the glow out afresh at every frame, so a change of
// displays shows at the next one, and turns the colours 24° a second with
// the clock, so every screen turns in step.
//
// While shown, playing and on, it announces changed() at most 30 times a
// second; paused, it schedules nothing and the colours stand where they were
// last drawn, and on resuming they continue from the present time. Main
// thread only.
class EdgeGlowView : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        const Screens& screens;
        const UserDefaults& defaults;
    };

    explicit EdgeGlowView(const Services& services, QObject* parent = nullptr);
    ~EdgeGlowView() override;

    const std::optional<ArtworkPalette>& palette() const { return m_palette; }
    void setPalette(const std::optional<ArtworkPalette>& palette);
    // The screen this glow belongs to; none for a screen without a number.
    std::optional<quint32> displayID() const { return m_displayID; }
    void setDisplayID(std::optional<quint32> displayID);
    // The glow turns only while the track plays.
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing);
    // The host shows or hides the view; hidden, it schedules nothing.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // Whether frames are being scheduled.
    bool isTicking() const { return !m_frames.isCancelled(); }

    // Draws the glow over `frame` (the whole screen) as it looks at frame
    // time t (seconds since 2001); while paused, as it was last drawn.
    void paint(QPainter& painter, const QRectF& frame, double t);

    // Draws a glow in `mode` for the screen numbered `displayID` among
    // `screens` (else the main one; nothing without either) at frame time t.
    static void draw(QPainter& painter, const QRectF& frame, GlowPainter& glow, EdgeGlow::Mode mode,
                     const Screens& screens, std::optional<quint32> displayID,
                     const std::optional<ArtworkPalette>& palette, double t);
    // The screen numbered `displayID`, else the main screen, else none.
    static std::optional<ScreenInfo> screenFor(const Screens& screens, std::optional<quint32> displayID);
    // The gradient's colours: up to the palette's first four when it has two
    // or more; otherwise its one colour (if any) followed by the accent,
    // purple and pink, three in all.
    static QList<QColor> colors(const std::optional<ArtworkPalette>& palette);
    // Where the gradient starts at frame time t, in degrees: 24 a second.
    static double angle(double t);

    static constexpr double kFrameInterval = 1.0 / 30;

signals:
    // The glow looks different: repaint it.
    void changed();

private:
    void keepFramesComing();

    Services m_services;
    std::optional<ArtworkPalette> m_palette;
    std::optional<quint32> m_displayID;
    bool m_playing = false;
    bool m_shown = false;
    std::optional<double> m_lastDrawn;
    TimerHandle m_frames;
    GlowPainter m_glow;
};
