#pragma once

#include "platform/Clock.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>

class HitRegions;
class IslandModel;

// The island's mirror tab: the camera's picture turned left to right in a
// circle, or, until a picture arrives, a short status (the camera starting,
// or none to use). The mirror runs only while the tab is on screen: it is
// started when the hovered island comes to show the tab and stopped when it
// stops showing it (the island closing, another tab, a face scan taking the
// island over). Main thread only.
class MirrorView : public QObject {
    Q_OBJECT
public:
    // What runs the camera for the mirror. `start` may take its time (the
    // camera's permission) and does nothing unless the camera is free;
    // `stop` ends only a mirror it started. An empty one does nothing.
    struct Controls {
        std::function<void()> start;
        std::function<void()> stop;
    };

    static constexpr double kCircle = 148;
    static constexpr double kOutlineOpacity = 0.14;
    static constexpr double kSymbolPoints = 18;
    static constexpr double kTextPoints = 11;
    static constexpr double kLineGap = 6;
    static constexpr double kSideInset = 12;
    static constexpr double kStatusOpacity = 0.5;

    // Follows `model`, the live island's, and runs the mirror through
    // `controls` while its island shows the tab.
    MirrorView(IslandModel& model, Clock& clock, Controls controls, QObject* parent = nullptr);
    ~MirrorView() override;

    // Whether the tab is on screen now.
    bool isShown() const { return m_shown; }

    // Draws the tab into `slot`: the circle centred in it, with the mirrored
    // `preview` or the status for whether there is a camera; records the
    // circle in `hits` when given.
    static void paint(QPainter& painter, const QRectF& slot, const std::optional<QImage>& preview, bool cameraAvailable,
                      HitRegions* hits);
    // The circle's square in `slot`.
    static QRectF circle(const QRectF& slot);
    // The status shown without a picture: the symbol's name and the text.
    static std::pair<QString, QString> status(bool cameraAvailable);

private:
    void follow();

    IslandModel& m_model;
    Clock& m_clock;
    Controls m_controls;
    bool m_shown = false;
    // The start asked for on coming on screen, run on the next turn of the
    // main loop; called off when the tab goes first.
    TimerHandle m_pendingStart;
};
