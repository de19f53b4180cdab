#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "platform/Clock.h"
#include "platform/sound/AudioHardware.h"

class BluetoothReport;
class IslandModel;

// The headphones' battery levels and the card shown when headphones connect.
// The levels come from the Bluetooth report, read every 20 seconds, whenever
// the report says they changed, and, when a Bluetooth audio device arrives,
// up to ten times a second apart until a reading shows up. A newly seen headphone, or an output switched to wired
// headphones (a USB device, or a built-in one named like headphones), raises
// the battery card for 4 seconds. Main thread only.
class BatteryController : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        AudioHardware& audio;
        BluetoothReport& report;
    };

    static constexpr double kPollInterval = 20;
    static constexpr double kShownFor = 4;
    static constexpr int kBurstPasses = 10;
    static constexpr double kBurstPause = 1;

    // Notes the Bluetooth devices and the default output present now (so
    // neither raises the card), starts the poll with a first refresh at once,
    // and follows the audio hardware's notices for its lifetime.
    BatteryController(IslandModel& model, Services services, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Reads the headphones' levels once and, when a headphone battery is
    // found, shows the battery card for 4 seconds. Answers later, on the
    // main thread, whether one was found; the caller tells the user when not.
    void showNow(std::function<void(bool found)> done);

private:
    void poll();
    // One report: publishes a changed reading; answers whether it raised the
    // card for a newly connected headphone.
    void refresh(std::function<void(bool raised)> done);
    void devicesChanged();
    void burstPass(quint64 burst, int pass);
    void outputChanged();
    void show();
    QSet<QString> bluetoothAudioDevices() const;
    std::optional<QString> wiredHeadphoneName(AudioDeviceID device) const;

    IslandModel& m_model;
    Clock& m_clock;
    AudioHardware& m_audio;
    BluetoothReport& m_report;
    TimerHandle m_poll;
    TimerHandle m_hide;
    TimerHandle m_burstPause;
    quint64 m_burst = 0;  // the running burst; a new arrival moves it on, ending the old one
    QSet<QString> m_bluetoothOutputs;
    AudioDeviceID m_lastOutput = 0;
};
