/*
 * Turns scroll events into whole volume steps and sends them to the player, one background request
 * at a time. scrolled() adds to g_pending, send() empties it, and the answer on the main thread
 * shows the level and sends whatever gathered meanwhile.
 */
#include "media/MusicVolume.h"

#include <QPointer>
#include <cmath>

#include "model/IslandModel.h"
#include "media/ActivePlayer.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "media/Players.h"

namespace MusicVolume {

namespace {

constexpr double kShownFor = 1.3;

int g_pending = 0;
bool g_busy = false;
TimerHandle g_hide;

void show(int level, const QString& player, IslandModel& model) {
    model.setLevel(LevelHUD{LevelHUD::Kind::music, float(level) / 100.0f, level == 0, player});
    // Without this the previous card's timer would hide the new card early.
    g_hide.cancel();
    g_hide = Host::current().clock().after(kShownFor, [model = QPointer(&model)] {
        if (model) model->setLevel(std::nullopt);
    });
}

void send(IslandModel& model) {
    const int n = g_pending;
    g_pending = 0;
    g_busy = true;
    Clock& clock = Host::current().clock();
    clock.inBackground([n, model = QPointer(&model), &clock] {
        const auto result = ActivePlayer::changeVolume(n);
        clock.onMain([result, model] {
            g_busy = false;
            if (!model) return;
            if (result) show(result->level, Players::name(result->player), *model);
            // Steps gathered during the request go out as one: 2 and 3 become 5, while 2 and -2
            // cancel out and send nothing.
            if (!g_busy && g_pending != 0) send(*model);
        });
    });
}

}  // namespace

// A precise delta of 6 gives 1.5, so 2 steps; a precise 1 gives 0.25, so none, and the fraction
// isn't carried over.
int steps(const ScrollEvent& event) {
    double delta = event.deltaY * (event.hasPreciseDeltas ? 0.25 : 3.0);
    if (event.invertedFromDevice) delta = -delta;
    return int(std::round(delta));  // halves away from zero
}

void scrolled(const ScrollEvent& event, IslandModel& model) {
    if (!model.nowPlaying()) return;
    const int n = steps(event);
    if (n == 0) return;
    g_pending += n;
    if (g_busy || g_pending == 0) return;
    send(model);
}

}  // namespace MusicVolume
