#include "media/sources/BrowserSource.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// 1,000 video titles of the usual kinds: tags, separators, featured guests,
// quoted songs, and some with nothing to clean.
QStringList videoTitles() {
    const QStringList shapes{
        "Artist %1 - Song %1 (Official Video) [4K]",
        "Song %1 (Lyric Video)",
        "Artist %1 – Song %1 feat. Guest %1",
        "Artist %1 — \"Song %1\" live at the hall",
        "Song %1 [HD] (Visualizer)",
        "Just a video about cooking number %1",
    };
    QStringList titles;
    for (int i = 0; i < 1000; ++i) titles.append(shapes[i % shapes.size()].arg(i));
    return titles;
}

void cleanVideoTitles(benchmark::State& state) {
    const QStringList titles = videoTitles();
    const QString url = QStringLiteral("https://www.youtube.com/watch?v=abc");
    const QString channel = QStringLiteral("ArtistVEVO");
    BrowserSource::songName(titles.front(), channel, url);  // the expressions are made once, before timing
    for (auto _ : state)
        for (const QString& title : titles) benchmark::DoNotOptimize(BrowserSource::songName(title, channel, url));
}
BENCHMARK(cleanVideoTitles)->Unit(benchmark::kMillisecond);

}  // namespace
