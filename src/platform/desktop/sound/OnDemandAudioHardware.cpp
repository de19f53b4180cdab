/*
 * Stands in for the sound module's hardware object, which is built at the first question and kept
 * from then on. Each override goes through real(), which opens the module once and then hands back
 * the same object or null; ask() turns null into the answer of a machine without outputs. The
 * change signals of the built object are passed on as this object's own, so listeners can connect
 * here before anything has been loaded.
 */
#include "platform/desktop/sound/OnDemandAudioHardware.h"

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/sound/SoundStack.h"

OnDemandAudioHardware::OnDemandAudioHardware(std::shared_ptr<ProgramModule> module, Reporter report, QObject* parent)
    : AudioHardware(parent), m_module(std::move(module)), m_report(std::move(report)) {}

// Members go in reverse order of declaration, so m_real is destroyed while m_module is still held.
OnDemandAudioHardware::~OnDemandAudioHardware() = default;

AudioHardware* OnDemandAudioHardware::real() const {
    // Threads that ask at the same moment wait here until one of them has finished the build. A
    // missing table also counts as done: m_real stays null and the module is not tried again.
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
        // The questions are const, so real() is too, but connect() needs a receiver that is not
        // const. Connecting inside the once block keeps each notice from being passed on twice.
        auto* self = const_cast<OnDemandAudioHardware*>(this);
        connect(m_real.get(), &AudioHardware::devicesChanged, self, &AudioHardware::devicesChanged);
        connect(m_real.get(), &AudioHardware::defaultOutputChanged, self, &AudioHardware::defaultOutputChanged);
        connect(m_real.get(), &AudioHardware::outputLevelChanged, self, &AudioHardware::outputLevelChanged);
    });
    return m_real.get();
}

bool OnDemandAudioHardware::isAvailable() const {
    const AudioHardware* hardware = real();
    // A non-null hardware implies that m_stack was set before it.
    return hardware && m_stack->isAvailable(*hardware);
}

AudioDeviceID OnDemandAudioHardware::defaultOutputDevice() const {
    return ask(&AudioHardware::defaultOutputDevice, AudioDeviceID(0));
}

std::optional<AudioTransport> OnDemandAudioHardware::transportType(AudioDeviceID device) const {
    return ask(&AudioHardware::transportType, std::optional<AudioTransport>(), device);
}

bool OnDemandAudioHardware::hasVolume(AudioDeviceID device) const {
    return ask(&AudioHardware::hasVolume, false, device);
}

std::optional<float> OnDemandAudioHardware::volume(AudioDeviceID device) const {
    return ask(&AudioHardware::volume, std::optional<float>(), device);
}

bool OnDemandAudioHardware::setVolume(AudioDeviceID device, float level) {
    // ask() takes only const members, so the two setters do the null check themselves.
    AudioHardware* hardware = real();
    return hardware && hardware->setVolume(device, level);
}

bool OnDemandAudioHardware::hasMute(AudioDeviceID device) const { return ask(&AudioHardware::hasMute, false, device); }

std::optional<bool> OnDemandAudioHardware::isMuted(AudioDeviceID device) const {
    return ask(&AudioHardware::isMuted, std::optional<bool>(), device);
}

bool OnDemandAudioHardware::setMuted(AudioDeviceID device, bool muted) {
    AudioHardware* hardware = real();
    return hardware && hardware->setMuted(device, muted);
}

std::optional<QList<AudioHardware::Process>> OnDemandAudioHardware::processes() const {
    return ask(&AudioHardware::processes, std::optional<QList<Process>>());
}

QList<AudioDeviceID> OnDemandAudioHardware::devices() const {
    return ask(&AudioHardware::devices, QList<AudioDeviceID>());
}

std::optional<QString> OnDemandAudioHardware::name(AudioDeviceID device) const {
    return ask(&AudioHardware::name, std::optional<QString>(), device);
}

std::optional<QString> OnDemandAudioHardware::uid(AudioDeviceID device) const {
    return ask(&AudioHardware::uid, std::optional<QString>(), device);
}
