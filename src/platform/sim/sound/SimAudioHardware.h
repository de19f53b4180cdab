#pragma once

#include "platform/sound/AudioHardware.h"

#include <mutex>

// One audio device as the simulated hardware keeps it.
struct AudioDevice {
    AudioDeviceID id = 0;
    AudioTransport transport = AudioTransport::BuiltIn;
    QString name = {};
    QString uid = {};  // empty: the name stands for it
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

// There is no audio service of the target desktop on this machine, so the
// devices are set by tests and the scenario harness.
class SimAudioHardware final : public AudioHardware {
    Q_OBJECT
public:
    using AudioHardware::AudioHardware;

    AudioDeviceID defaultOutputDevice() const override;
    std::optional<AudioTransport> transportType(AudioDeviceID device) const override;
    bool hasVolume(AudioDeviceID device) const override;
    std::optional<float> volume(AudioDeviceID device) const override;
    bool setVolume(AudioDeviceID device, float level) override;
    bool hasMute(AudioDeviceID device) const override;
    std::optional<bool> isMuted(AudioDeviceID device) const override;
    bool setMuted(AudioDeviceID device, bool muted) override;
    std::optional<QList<Process>> processes() const override;
    QList<AudioDeviceID> devices() const override;
    std::optional<QString> name(AudioDeviceID device) const override;
    std::optional<QString> uid(AudioDeviceID device) const override;

    // The devices present and the default output among them. A device that
    // arrives or leaves posts devicesChanged, a new default output
    // defaultOutputChanged; call these on the main thread.
    void addDevice(const AudioDevice& device);  // replaces a device with the same id
    void removeDevice(AudioDeviceID device);    // also clears the default output when it was this one
    void setDefaultOutputDevice(AudioDeviceID device);
    std::optional<AudioDevice> device(AudioDeviceID device) const;
    // Another program changes the default output's volume and mute (each
    // where given and where the device has that control) and, when either
    // changed, posts outputLevelChanged. False without a default output.
    bool changeOutputElsewhere(std::optional<float> volume, std::optional<bool> muted);
    // The processes using audio; nothing: the list cannot be read. Starts empty.
    void setProcesses(const std::optional<QList<Process>>& processes);

private:
    const AudioDevice* find(AudioDeviceID device) const;  // with m_mutex held
    AudioDevice* find(AudioDeviceID device);              // with m_mutex held

    mutable std::mutex m_mutex;
    QList<AudioDevice> m_devices;
    AudioDeviceID m_defaultOutput = 0;
    std::optional<QList<Process>> m_processes = QList<Process>{};
};
