/*
 * Times reading a song's lyrics three ways: parsing line-stamped text, parsing word-timed text,
 * and looking up lyrics stored in a cache under a track key. The texts are generated from loop
 * counters, so the input is the same on every run. Building them and filling the cache happen
 * before the timed loops.
 */
#include "lyrics/LyricsCache.h"
#include "lyrics/formats/LRC.h"
#include "lyrics/formats/LyricsFile.h"
#include "support/TestHost.h"

#include <benchmark/benchmark.h>

namespace {

// A 5-minute song: 80 stamped lines.
QString eightyStampedLines() {
    QString text = QStringLiteral("[ar:Band]\n[ti:Song]\n");
    for (int i = 0; i < 80; ++i)
        text += QString::asprintf("[%02d:%02d.%02d] line number %d of the song with some words\n", (i * 375 / 100) / 60,
                                  (i * 375 / 100) % 60, i % 100, i);
    return text;
}

// The same song word-timed: 80 lines of 8 words.
QString eightyWordTimedLines() {
    QString text = QStringLiteral("version: 1\nlines:\n");
    for (int i = 0; i < 80; ++i) {
        text += QStringLiteral("- text: \"line %1 with eight words in it now\"\n  start_ms: %2\n  words:\n")
                    .arg(i)
                    .arg(i * 3750);
        for (int w = 0; w < 8; ++w)
            text += QStringLiteral("    - text: 'w%1'\n      start_ms: %2\n      end_ms: %3\n")
                        .arg(w)
                        .arg(i * 3750 + w * 400)
                        .arg(i * 3750 + w * 400 + 350);
    }
    return text;
}

void lrcParse(benchmark::State& state) {
    const QString text = eightyStampedLines();
    for (auto _ : state) benchmark::DoNotOptimize(LRC::parse(text));
}
BENCHMARK(lrcParse)->Unit(benchmark::kMicrosecond);

void lyricsFileParse(benchmark::State& state) {
    const QString text = eightyWordTimedLines();
    for (auto _ : state) benchmark::DoNotOptimize(LyricsFile::parse(text));
}
BENCHMARK(lyricsFileParse)->Unit(benchmark::kMicrosecond);

void cacheLookup(benchmark::State& state) {
    TestHost env;
    const LyricsCache cache(env.home() + QStringLiteral("/cache"));
    cache.store(Lyrics::make(LyricsFile::parse(eightyWordTimedLines()), true, QStringLiteral("lrclib/get+words")),
                QStringLiteral("spotify:track:1"));
    for (auto _ : state) benchmark::DoNotOptimize(cache.lookup(QStringLiteral("spotify:track:1")));
}
BENCHMARK(cacheLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
