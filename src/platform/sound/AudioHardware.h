#pragma once

#include <QList>
#include <QObject>
#include <QString>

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

// The audio hardware: the devices present, the default output device and its
// output volume, mute and transport type, and the processes playing audio.
// Every answer reflects the moment of the call; any thread may call. The
// change notices arrive on the main thread.
class AudioHardware : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The system's default output device; 0 when there is none or it cannot be read.
    virtual AudioDeviceID defaultOutputDevice() const = 0;

    // The device's transport type; nothing when the device is gone or the read fails.
    virtual std::optional<AudioTransport> transportType(AudioDeviceID device) const = 0;

    // Whether the device has a main output volume control.
    virtual bool hasVolume(AudioDeviceID device) const = 0;
    // The main output volume 0...1; nothing without the control or when the read fails.
    virtual std::optional<float> volume(AudioDeviceID device) const = 0;
    // Writes the main output volume as given; true when the device accepted it.
    virtual bool setVolume(AudioDeviceID device, float level) = 0;

    // Whether the device has an output mute control.
    virtual bool hasMute(AudioDeviceID device) const = 0;
    // The output mute; nothing without the control or when the read fails.
    virtual std::optional<bool> isMuted(AudioDeviceID device) const = 0;
    // Writes the output mute; true when the device accepted it.
    virtual bool setMuted(AudioDeviceID device, bool muted) = 0;

    // A process that uses audio: its bundle identifier (a helper process's
    // begins with its application's) and whether it is playing to an output.
    struct Process {
        QString bundleID;
        bool runningOutput = false;
        bool operator==(const Process&) const = default;
    };
    // The processes using audio now; nothing when the list cannot be read.
    virtual std::optional<QList<Process>> processes() const = 0;
    // Every device present, inputs and outputs alike; empty when the list cannot be read.
    virtual QList<AudioDeviceID> devices() const { return {}; }
    // The device's name; nothing when the device is gone or the read fails.
    virtual std::optional<QString> name(AudioDeviceID device) const {
        Q_UNUSED(device);
        return std::nullopt;
    }
    // The device's unique identifier, stable across connections; nothing when the read fails.
    virtual std::optional<QString> uid(AudioDeviceID device) const {
        Q_UNUSED(device);
        return std::nullopt;
    }

signals:
    // The list of devices changed (one arrived or left).
    void devicesChanged();
    // Another device became the default output.
    void defaultOutputChanged();
    // The default output's volume or mute was changed by something other
    // than this program (another program, the desktop's own keys); the
    // program's own writes never post it.
    void outputLevelChanged();
};
