#pragma once

#include <QJsonObject>

class Clock;
class IslandModel;
class LyricClock;

// The lyrics' part of a scenario's state lines: "lyrics", null or {"lines",
// "synced", "source", "wordTimed", "line"}, where "line" is the index of the
// line sung now by the lyric clock (null before the first line or with no
// track shown).
namespace LyricsStateLine {

void describe(const IslandModel& model, const LyricClock& lyricClock, const Clock& clock, QJsonObject& line);

}  // namespace LyricsStateLine
