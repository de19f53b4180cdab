/*
 * Builds a row of five buttons from the play state and the modes, draws it and records its click
 * regions. buttons() alone fixes the order, frames, symbols and colours; drawRow() draws from it
 * and paint() takes the click frames from it, so picture and regions agree. paint() goes through a
 * store of pictures first and then, given both `hits` and `actions`, binds each button to its
 * action.
 */
#include "media/views/TransportControls.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/PlacedPictures.h"

#include <cmath>

TransportControls::TransportControls(bool isPlaying, PlayerModes::Modes modes)
    : m_isPlaying(isPlaying), m_modes(modes) {}

TransportControls::Button TransportControls::mode(const QString& region, const QString& symbol, bool isOn, double x,
                                                  double y) const {
    // The missing turn marks a mode button: paint() has to pick these out by region name before it
    // reads `turns`.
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
    // The calls below pass x by value before this moves it on, so each button starts kSpacing
    // after the one before. From x = 0 the frames start at 0, 20, 48, 76 and 104, and the last
    // ends at 122, which is kWidth.
    const auto next = [&](Button b) {
        x = b.frame.right() + kSpacing;
        row.push_back(std::move(b));
    };
    next(mode(QStringLiteral("media.shuffle"), QStringLiteral("shuffle"), m_modes.shuffle, x, y));
    next(button(QStringLiteral("media.previous"), QStringLiteral("backward.fill"), kSkipPoints, -1, x, y));
    next(button(QStringLiteral("media.playPause"),
                m_isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), kPlayPoints, 0, x, y));
    next(button(QStringLiteral("media.next"), QStringLiteral("forward.fill"), kSkipPoints, 1, x, y));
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
    // The row looks the same frame after frame (the scrubber beside it moves
    // five times a second), so each look is drawn once and then copied.
    static PlacedPictures pictures(64);
    // Tells apart the looks that the play state and the modes give. A new member that changes what
    // drawRow() draws needs a place here too, or an old picture would stand in for the new look.
    const QString key = QStringLiteral("%1/%2/%3").arg(m_isPlaying).arg(m_modes.shuffle).arg(int(m_modes.repeatMode));
    pictures.draw(painter, origin, QSizeF(kWidth, kHeight), key, [this](QPainter& p) { drawRow(p, QPointF(0, 0)); });
    if (!hits || !actions) return;
    for (const Button& b : buttons(origin)) {
        std::function<void()> action;
        if (b.region == QLatin1String("media.shuffle")) {
            action = actions->toggleShuffle;
        } else if (b.region == QLatin1String("media.repeat")) {
            action = actions->cycleRepeat;
        } else {
            // The turn doubles as the command's identity, so a further transport button with a
            // turn of 0 would act as play or pause.
            const Command command = b.turns == -1  ? Command::previous
                                    : b.turns == 1 ? Command::next
                                                   : Command::playPause;
            // The callback is copied into the action, so the region does not need `actions` to
            // outlive this call. Reading *b.turns is valid because both buttons without a turn
            // were taken by the branches above.
            action = [transport = actions->transport, command, turns = *b.turns] {
                if (transport) transport(command, turns);
            };
        }
        hits->add({b.region, b.frame, {}, std::move(action)});
    }
}
