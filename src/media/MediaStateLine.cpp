/*
 * Writes what the island shows and which player is followed into a scenario's state line.
 * describe() only reads the model, player and cover flip; it takes the "model" and "media" objects
 * out of the line, sets its keys and puts them back, because toObject() gives a copy and changes
 * to it would otherwise be lost.
 */
#include "media/MediaStateLine.h"

#include "media/ActivePlayer.h"
#include "model/IslandModel.h"
#include "model/media/CoverFlip.h"
#include "platform/Clock.h"

namespace MediaStateLine {

namespace {

QString playerKey(Player player) {
    switch (player) {
    case Player::spotify: return QStringLiteral("spotify");
    case Player::music: return QStringLiteral("music");
    case Player::browser: return QStringLiteral("browser");
    }
    return {};
}

}  // namespace

void describe(const IslandModel& model, const ActivePlayer& player, const CoverFlip& covers, const Clock& clock,
              QJsonObject& line) {
    // A line without "model" yet gives an empty object here, so the order of sections does not
    // matter.
    QJsonObject modelPart = line["model"].toObject();
    const auto& track = model.nowPlaying();
    if (track) {
        modelPart["nowPlaying"] = QJsonObject{
            {"trackID", track->trackID},
            {"title", track->title},
            {"artist", track->artist},
            {"album", track->album},
            {"duration", track->duration},
            {"isPlaying", track->isPlaying},
            {"position", track->livePosition(clock.now())},
            {"player", playerKey(track->player)},
            {"artworkURL", track->artworkURL ? QJsonValue(track->artworkURL->toString()) : QJsonValue::Null},
        };
    } else {
        // Written as null rather than left out, so the key is there without a track too.
        modelPart["nowPlaying"] = QJsonValue::Null;
    }
    const auto scrubbing = model.scrubbing();
    // Tests whether a drag is on, not its value: a drag at position 0 is written as 0, not null.
    modelPart["scrubbing"] = scrubbing ? QJsonValue(*scrubbing) : QJsonValue::Null;
    line["model"] = modelPart;

    QJsonObject media = line["media"].toObject();
    media["following"] = player.name(player.current());
    media["coverFlip"] = QJsonObject{{"direction", covers.direction()},
                                     {"running", covers.startedAt().has_value()},
                                     {"style", enumText(covers.style())}};
    line["media"] = media;
}

}  // namespace MediaStateLine
