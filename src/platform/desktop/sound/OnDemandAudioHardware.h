#pragma once

#include "platform/sound/AudioHardware.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class ProgramModule;
class SoundStack;

// The sound server's outputs as the sound module has them, made at the
// first question (from any thread): a start that never asks maps neither the
// module nor libpulse. The change notices of the module's form are this
// object's. Without the module it says why once through `report`, as a
// machine without a sound server does, and answers as an empty machine.
class OnDemandAudioHardware final : public AudioHardware {
public:
    using Reporter = std::function<void(const QString&)>;

    OnDemandAudioHardware(std::shared_ptr<ProgramModule> module, Reporter report, QObject* parent = nullptr);
    ~OnDemandAudioHardware() override;

    // Whether a sound server answers and its outputs are known (the module opened to ask).
    bool isAvailable() const;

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

private:
    // The module's form, made once; none without the module.
    AudioHardware* real() const;
    // The module's form's answer to `question`, or `none` without the module.
    template <class Answer, class... Params, class... Args>
    Answer ask(Answer (AudioHardware::*question)(Params...) const, Answer none, Args&&... args) const {
        const AudioHardware* hardware = real();
        return hardware ? (hardware->*question)(std::forward<Args>(args)...) : none;
    }

    std::shared_ptr<ProgramModule> m_module;
    Reporter m_report;
    mutable std::once_flag m_made;
    mutable SoundStack* m_stack = nullptr;
    mutable std::unique_ptr<AudioHardware> m_real;
};
