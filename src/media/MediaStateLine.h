#pragma once

#include <QJsonObject>

class ActivePlayer;
class Clock;
class CoverFlip;
class IslandModel;

// Media playback's part of a scenario's state lines: "model.nowPlaying"
// (null, or {trackID, title, artist, album, duration, isPlaying, position
// (live, now), player, artworkURL}), "model.scrubbing" (the position being
// dragged on the scrubber, or null), "media.following" (the followed player's
// name) and "media.coverFlip" {direction, running, style}. Keeps what other sections
// wrote into "model" and "media".
namespace MediaStateLine {

void describe(const IslandModel& model, const ActivePlayer& player, const CoverFlip& covers, const Clock& clock,
              QJsonObject& line);

}  // namespace MediaStateLine
