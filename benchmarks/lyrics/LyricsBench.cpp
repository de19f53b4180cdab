#include "base/SettingsKeys.h"
#include "model/lyrics/LyricClock.h"
#include "model/lyrics/LyricWords.h"
#include "model/lyrics/Lyrics.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"

#include <benchmark/benchmark.h>

namespace {

// 100 lines, 4 s apart, each with 8 timed words; the first word of every line
// came without a length, so make() repairs (and copies) every line's words.
QList<LyricLine> hundredTimedLines() {
    QList<LyricLine> lines;
    for (int i = 0; i < 100; ++i) {
        LyricLine line;
        line.time = 4.0 * i;
        line.text = QStringLiteral("every word of this line has timing given");
        for (int w = 0; w < 8; ++w) {
            const double start = line.time + 0.5 * w;
            line.words.append(TimedWord{QStringLiteral("word%1").arg(w), start, w == 0 ? start : start + 0.4});
        }
        lines.append(line);
    }
    return lines;
}

void makeLyrics(benchmark::State& state) {
    const QList<LyricLine> lines = hundredTimedLines();
    for (auto _ : state) {
        Lyrics lyrics = Lyrics::make(lines, true, QStringLiteral("lrclib/get+words"));
        benchmark::DoNotOptimize(lyrics);
    }
}
BENCHMARK(makeLyrics)->Unit(benchmark::kMicrosecond);

// One renderer's lyric work for one frame: the clock (its setting and the
// audio route read anew), the sung line among 100, the estimated words of an
// untimed 12-word line and how many of them are lit.
void lyricFrame(benchmark::State& state) {
    TestHost env;
    Settings::lyricsOffset.write(env.defaults(), 0.25);
    SimAudioHardware& audio = env.host().audioHardware();
    audio.addDevice({.id = 3, .transport = AudioTransport::Bluetooth});
    audio.setDefaultOutputDevice(3);
    const LyricClock clock(env.defaults(), audio);

    QList<LyricLine> lines;
    for (int i = 0; i < 100; ++i)
        lines.append(LyricLine{
            2.0 * i, QStringLiteral("twelve plain words sung over one line without any timings given here"), 0, {}});
    const Lyrics lyrics = Lyrics::make(lines, true, QStringLiteral("lrclib/get"));
    const double frame = FrameTime::now(env.clock());
    NowPlaying track = TestTracks::song();
    track.duration = 250;
    track.position = 101.3;
    track.anchoredAt = FrameTime::toDateTime(frame - 0.4);

    for (auto _ : state) {
        const double t = clock.at(track, frame);
        const auto index = lyrics.index(t);
        const LyricLine& line = lyrics.lines[index.value_or(0)];
        const QList<TimedWord> words = line.timedWords();
        const int lit = LyricWords(line.text).litCount((t - line.time) / (line.end - line.time));
        benchmark::DoNotOptimize(words.constData());
        benchmark::DoNotOptimize(lit);
    }
}
BENCHMARK(lyricFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
