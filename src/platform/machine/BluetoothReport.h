#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

// The system profiler's Bluetooth report ("system_profiler -json
// SPBluetoothDataType"): each run answers what the profiler wrote to its
// standard output. Every run has a time limit of kTimeLimit seconds on the
// host's clock: a run that outlives it is ended (its child killed) and answers
// none, so a hung profiler never stalls its caller.
class BluetoothReport : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(std::optional<QByteArray> output)>;
    static constexpr double kTimeLimit = 15;

    using QObject::QObject;

    // Starts one run; runs may overlap. `done` is called exactly once, on the
    // main thread: the standard output read to its end (possibly empty; the
    // exit status is not looked at), or none when the profiler could not be
    // launched or ran out of time.
    virtual void run(Answer done) = 0;

signals:
    // The levels or the devices connected may have changed since the last
    // run, on a desktop that says so (the target's profiler never does).
    void changed();
};
