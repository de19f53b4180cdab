#pragma once

#include <QList>
#include <QObject>

#include <mutex>
#include <optional>

// An audio object's identifier; 0 names no device.
using AudioDeviceID = quint32;

// How a device is attached to the Mac.
enum class AudioTransport {
    BuiltIn,
    USB,
    Bluetooth,
    BluetoothLE,
    HDMI,
    DisplayPort,
    AirPlay,
    Virtual,
    Aggregate,
    Unknown
};

// One audio device as the simulated hardware keeps it.
struct AudioDevice {
    AudioDeviceID id = 0;
    AudioTransport transport = AudioTransport::BuiltIn;
    // The main output volume 0...1; nothing: the device has no such control.
    std::optional<float> volume = std::nullopt;
    // The output mute; nothing: the device has no mute control.
    std::optional<bool> muted = std::nullopt;
    // Its controls exist, but every read of them reports an error.
    bool failsReads = false;
    // Its controls refuse every write.
    bool failsWrites = false;

    bool operator==(const AudioDevice&) const = default;
};

// The audio hardware: the default output device and its output volume, mute
// and transport type. There is no audio service of the target desktop on this
// machine, so the devices are set by tests and the scenario harness. Every
// answer reflects the moment of the call; any thread may call.
class AudioHardware : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The system's default output device; 0 when there is none or it cannot be read.
    AudioDeviceID defaultOutputDevice() const;

    // The device's transport type; nothing when the device is gone or the read fails.
    std::optional<AudioTransport> transportType(AudioDeviceID device) const;

    // Whether the device has a main output volume control.
    bool hasVolume(AudioDeviceID device) const;
    // The main output volume 0...1; nothing without the control or when the read fails.
    std::optional<float> volume(AudioDeviceID device) const;
    // Writes the main output volume as given; true when the device accepted it.
    bool setVolume(AudioDeviceID device, float level);

    // Whether the device has an output mute control.
    bool hasMute(AudioDeviceID device) const;
    // The output mute; nothing without the control or when the read fails.
    std::optional<bool> isMuted(AudioDeviceID device) const;
    // Writes the output mute; true when the device accepted it.
    bool setMuted(AudioDeviceID device, bool muted);

    // Simulation: the devices present and the default output among them.
    void addDevice(const AudioDevice& device);  // replaces a device with the same id
    void removeDevice(AudioDeviceID device);    // also clears the default output when it was this one
    void setDefaultOutputDevice(AudioDeviceID device);
    std::optional<AudioDevice> device(AudioDeviceID device) const;

private:
    const AudioDevice* find(AudioDeviceID device) const;  // with m_mutex held
    AudioDevice* find(AudioDeviceID device);              // with m_mutex held

    mutable std::mutex m_mutex;
    QList<AudioDevice> m_devices;
    AudioDeviceID m_defaultOutput = 0;
};
