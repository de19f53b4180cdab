/*
 * Lets a scenario trigger a browser snapshot and see its result in later state lines. The step's
 * background task stores the track in a record shared with the state section, which reads it under
 * the same mutex.
 */
#include "app/BrowserSourceScenario.h"

#include "app/AppDelegate.h"
#include "media/BrowserSource.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/SimulatedHost.h"

#include <QJsonObject>

#include <memory>
#include <mutex>

namespace BrowserSourceScenario {

namespace {

// Missing values become JSON null, so the artworkURL key is present even without artwork.
QJsonValue describe(const std::optional<NowPlaying>& now) {
    if (!now) return QJsonValue::Null;
    QJsonObject o;
    o["trackID"] = now->trackID;
    o["title"] = now->title;
    o["artist"] = now->artist;
    o["playing"] = now->isPlaying;
    o["position"] = now->position;
    o["duration"] = now->duration;
    o["artworkURL"] = now->artworkURL ? QJsonValue(now->artworkURL->toString()) : QJsonValue::Null;
    return o;
}

}  // namespace

void bind(ScenarioPlayer& scenario, AppDelegate& delegate, SimulatedHost& host) {
    // Written by the background task, read when a state line is written.
    struct Last {
        std::mutex mutex;
        std::optional<NowPlaying> track;
    };
    // Shared by both callbacks, which outlive this call. The delegate and the host are held by
    // reference and must outlive the scenario.
    auto last = std::make_shared<Last>();
    scenario.on("browserSnapshot", [&delegate, &host, last](const QJsonObject&) {
        BrowserSource& browsers = delegate.browsers();
        host.clock().inBackground([&browsers, last] {
            // Taken outside the lock, so a slow browser does not hold up a state line, which shows
            // the previous track meanwhile.
            auto track = browsers.snapshot();
            std::lock_guard lock(last->mutex);
            last->track = std::move(track);
        });
    });
    scenario.addStateSection([&delegate, last](QJsonObject& line) {
        // Copied, extended and written back, which keeps what other sections put under "media".
        QJsonObject media = line["media"].toObject();
        {
            std::lock_guard lock(last->mutex);
            media["browserTrack"] = describe(last->track);
        }
        // Asked as the line is written, not at the last snapshot.
        const auto blocked = delegate.browsers().blockedName();
        media["blockedName"] = blocked ? QJsonValue(*blocked) : QJsonValue::Null;
        line["media"] = media;
    });
}

}  // namespace BrowserSourceScenario
