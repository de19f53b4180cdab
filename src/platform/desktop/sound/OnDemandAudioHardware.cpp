#include "platform/desktop/sound/OnDemandAudioHardware.h"

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/sound/SoundStack.h"

OnDemandAudioHardware::OnDemandAudioHardware(std::shared_ptr<ProgramModule> module, Reporter report, QObject* parent)
    : AudioHardware(parent), m_module(std::move(module)), m_report(std::move(report)) {}

OnDemandAudioHardware::~OnDemandAudioHardware() = default;

AudioHardware* OnDemandAudioHardware::real() const {
    std::call_once(m_made, [this] {
        QString why;
        m_stack = m_module->table<SoundStack>(&why);
        if (!m_stack) {
            if (m_report)
                m_report(QStringLiteral("sound: no sound server answers (%1) — no sound output, volume or mute here")
                             .arg(why));
            return;
        }
        m_real = m_stack->makeHardware(m_report);
        // Asked first on another thread, it still tells the main thread, where this object lives.
        if (m_real->thread() != thread()) m_real->moveToThread(thread());
        auto* self = const_cast<OnDemandAudioHardware*>(this);
        connect(m_real.get(), &AudioHardware::devicesChanged, self, &AudioHardware::devicesChanged);
        connect(m_real.get(), &AudioHardware::defaultOutputChanged, self, &AudioHardware::defaultOutputChanged);
        connect(m_real.get(), &AudioHardware::outputLevelChanged, self, &AudioHardware::outputLevelChanged);
    });
    return m_real.get();
}

bool OnDemandAudioHardware::isAvailable() const {
    const AudioHardware* hardware = real();
    return hardware && m_stack->isAvailable(*hardware);
}

AudioDeviceID OnDemandAudioHardware::defaultOutputDevice() const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->defaultOutputDevice() : 0;
}

std::optional<AudioTransport> OnDemandAudioHardware::transportType(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->transportType(device) : std::nullopt;
}

bool OnDemandAudioHardware::hasVolume(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware && hardware->hasVolume(device);
}

std::optional<float> OnDemandAudioHardware::volume(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->volume(device) : std::nullopt;
}

bool OnDemandAudioHardware::setVolume(AudioDeviceID device, float level) {
    AudioHardware* hardware = real();
    return hardware && hardware->setVolume(device, level);
}

bool OnDemandAudioHardware::hasMute(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware && hardware->hasMute(device);
}

std::optional<bool> OnDemandAudioHardware::isMuted(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->isMuted(device) : std::nullopt;
}

bool OnDemandAudioHardware::setMuted(AudioDeviceID device, bool muted) {
    AudioHardware* hardware = real();
    return hardware && hardware->setMuted(device, muted);
}

std::optional<QList<AudioHardware::Process>> OnDemandAudioHardware::processes() const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->processes() : std::nullopt;
}

QList<AudioDeviceID> OnDemandAudioHardware::devices() const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->devices() : QList<AudioDeviceID>();
}

std::optional<QString> OnDemandAudioHardware::name(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->name(device) : std::nullopt;
}

std::optional<QString> OnDemandAudioHardware::uid(AudioDeviceID device) const {
    const AudioHardware* hardware = real();
    return hardware ? hardware->uid(device) : std::nullopt;
}
