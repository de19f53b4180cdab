#pragma once

#include "media/PlayerModes.h"
#include "ui/HitRegions.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The expanded card's row of five plain buttons: shuffle, previous, play or
// pause, next, repeat. It draws what it is given (the play state, the
// player's modes) and hands each click to its actions; it changes nothing
// itself.
class TransportControls {
public:
    enum class Command { previous, playPause, next };

    struct Actions {
        std::function<void()> toggleShuffle;
        std::function<void()> cycleRepeat;
        // A command for the player, with the way a cover change it causes
        // turns: −1 back, +1 forwards, 0 not at all.
        std::function<void(Command command, int turns)> transport;
    };

    TransportControls(bool isPlaying, PlayerModes::Modes modes);

    // One button: its region's name, symbol, symbol size and frame.
    struct Button {
        QString region;
        QString symbol;
        double size = 0;
        QRectF frame;
        QColor colour;
        // −1, 0 or +1 for a transport command; none for a mode button.
        std::optional<int> turns;
    };
    // The five buttons of a row whose top-left corner is `origin`.
    std::vector<Button> buttons(QPointF origin) const;

    // Draws the row with its top-left corner at `origin` (a picture of each
    // look is kept and copied while the painter only moves); with `hits` and
    // `actions`, records each button ("media.shuffle", "media.previous",
    // "media.playPause", "media.next", "media.repeat").
    void paint(QPainter& painter, QPointF origin, HitRegions* hits = nullptr, const Actions* actions = nullptr) const;

    static constexpr double kModeWidth = 18;
    static constexpr double kTransportWidth = 26;
    static constexpr double kHeight = 22;
    static constexpr double kSpacing = 2;
    static constexpr double kWidth = 2 * kModeWidth + 3 * kTransportWidth + 4 * kSpacing;  // 122
    static constexpr double kModePoints = 9.5;
    static constexpr double kSkipPoints = 12;
    static constexpr double kPlayPoints = 15;
    static constexpr double kOffOpacity = 0.4;
    static constexpr double kTransportOpacity = 0.85;

private:
    // Draws the five symbols afresh.
    void drawRow(QPainter& painter, QPointF origin) const;
    // A mode button (`mode(_:isOn:action:)`) and a transport button (`button(_:size:action:turns:)`).
    Button mode(const QString& region, const QString& symbol, bool isOn, double x, double y) const;
    Button button(const QString& region, const QString& symbol, double size, int turns, double x, double y) const;

    bool m_isPlaying;
    PlayerModes::Modes m_modes;
};
