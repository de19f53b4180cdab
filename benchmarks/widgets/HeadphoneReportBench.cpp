/*
 * Measures how fast the battery parser gets through a long JSON report. The report is built once,
 * before the loop, so the timing covers parsing the bytes and not making them.
 */
#include "widgets/batteries/BluetoothBattery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// A profiler report of 50 connected devices where only the last reports a
// level: the parser reads every one before it finds it.
QByteArray fiftyDevices() {
    QJsonArray connected;
    // These 49 entries carry no battery keys, so none can end the search early. Each is an object
    // whose single key is the device's name.
    for (int i = 0; i < 49; ++i)
        connected.append(
            QJsonObject{{QStringLiteral("Device %1").arg(i), QJsonObject{{"device_address", "00:11:22:33:44:55"},
                                                                         {"device_minorType", "Keyboard"},
                                                                         {"device_productID", "0x0267"},
                                                                         {"device_vendorID", "0x004C"},
                                                                         {"device_firmwareVersion", "1.0.0"}}}});
    // An array keeps its order, so this entry stays last. One level has a space before its percent
    // sign and the others have none.
    connected.append(QJsonObject{{"AirPods Pro", QJsonObject{{"device_batteryLevelLeft", "100%"},
                                                             {"device_batteryLevelRight", "95 %"},
                                                             {"device_batteryLevelCase", "47%"}}}});
    const QJsonObject controller{{"controller_properties", QJsonObject{{"controller_state", "attrib_on"}}},
                                 {"device_connected", connected}};
    // toJson indents by default, so the parser also reads that whitespace and the byte count
    // includes it.
    return QJsonDocument(QJsonObject{{"SPBluetoothDataType", QJsonArray{controller}}}).toJson();
}

void parseFiftyDevices(benchmark::State& state) {
    const QByteArray report = fiftyDevices();
    for (auto _ : state) benchmark::DoNotOptimize(BluetoothBattery::parse(report));
    // Total bytes over all passes, from which the library reports a throughput beside the time.
    state.SetBytesProcessed(state.iterations() * report.size());
}
BENCHMARK(parseFiftyDevices)->Unit(benchmark::kMicrosecond);

}  // namespace
