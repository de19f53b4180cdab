/*
 * Writes the lyrics' entry of a state line from the model, with the sung line found by the lyric
 * clock.
 */
#include "lyrics/LyricsStateLine.h"

#include "model/IslandModel.h"
#include "model/lyrics/LyricClock.h"
#include "platform/Clock.h"

#include <algorithm>

namespace LyricsStateLine {

void describe(const IslandModel& model, const LyricClock& lyricClock, const Clock& clock, QJsonObject& line) {
    const auto& lyrics = model.lyrics();
    if (!lyrics) {
        line["lyrics"] = QJsonValue::Null;
        return;
    }
    // Stays null unless there is both a track and a line already begun.
    QJsonValue sung = QJsonValue::Null;
    if (const auto& track = model.nowPlaying()) {
        // The lag is subtracted: at position 62.0 with a lag of 0.25, the line sung at 61.75 is
        // looked up.
        const auto index = lyrics->index(track->livePosition(clock.now()) - lyricClock.lag());
        if (index) sung = *index;
    }
    line["lyrics"] = QJsonObject{
        {"lines", int(lyrics->lines.size())},
        {"synced", lyrics->isSynced},
        {"source", lyrics->source},
        {"wordTimed", std::any_of(lyrics->lines.begin(), lyrics->lines.end(),
                                  [](const LyricLine& l) { return !l.words.isEmpty(); })},
        {"line", sung},
    };
}

}  // namespace LyricsStateLine
