// One main for every benchmark program: the local zone taken once, as the
// program takes it, an offscreen QApplication so fonts and painting work,
// then Google Benchmark.
#include "platform/desktop/SystemZone.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    SystemZone::pin();
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
