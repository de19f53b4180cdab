/*
 * Turns scroll events into volume requests: scrolled() adds steps to m_pending, and send() hands
 * the sum to the player in the background, then returns to the main thread to show the level and
 * send whatever gathered meanwhile. m_busy keeps a second request from starting before the first
 * has reported back.
 */
#include "media/views/MusicVolume.h"

#include <QPointer>
#include <cmath>

#include "media/ActivePlayer.h"
#include "model/CardRegistry.h"
#include "model/IslandModel.h"

namespace {

constexpr double kShownFor = 1.3;

}  // namespace

MusicVolume::MusicVolume(Clock& clock, ActivePlayer& player) : m_clock(clock), m_player(player) {}

void MusicVolume::addTo(CardRegistry& cards) {
    for (const auto kind : {IslandContent::Kind::pill, IslandContent::Kind::expanded, IslandContent::Kind::level})
        cards.addScroll(kind, [this](const ScrollEvent& event, IslandModel& model) { scrolled(event, model); });
}

void MusicVolume::show(int level, const QString& player, IslandModel& model) {
    model.setLevel(LevelHUD{LevelHUD::Kind::music, float(level) / 100.0f, level == 0, player});
    // Without this, the timer of an earlier card would take the new one away early.
    m_hide.cancel();
    m_hide = m_clock.after(kShownFor, [model = QPointer(&model)] {
        if (model) model->setLevel(std::nullopt);
    });
}

void MusicVolume::send(IslandModel& model) {
    const int n = m_pending;
    m_pending = 0;
    m_busy = true;
    m_clock.inBackground([this, n, model = QPointer(&model)] {
        const auto result = m_player.changeVolume(n);
        m_clock.onMain([this, result, model] {
            m_busy = false;
            if (!model) return;
            if (result) show(result->level, m_player.name(result->player), *model);
            if (!m_busy && m_pending != 0) send(*model);
        });
    });
}

int MusicVolume::steps(const ScrollEvent& event) {
    // A precise delta of 2 gives 0.5 and so one step; a delta of 1 gives 0.25 and none.
    double delta = event.deltaY * (event.hasPreciseDeltas ? 0.25 : 3.0);
    if (event.invertedFromDevice) delta = -delta;
    return int(std::round(delta));  // halves away from zero
}

void MusicVolume::scrolled(const ScrollEvent& event, IslandModel& model) {
    if (!model.nowPlaying()) return;
    const int n = steps(event);
    if (n == 0) return;
    m_pending += n;
    // Opposite scrolls can cancel out, leaving nothing to send.
    if (m_busy || m_pending == 0) return;
    send(model);
}
