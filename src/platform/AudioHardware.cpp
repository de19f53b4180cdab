/*
 * Keeps the simulated audio devices in a list behind one mutex. Each public call holds the lock
 * for its whole length, and results leave as copies, never as pointers into the list. The private
 * lookups take no lock themselves, and the mutex is not recursive, so a public method that called
 * another one here would lock it twice.
 */
#include "platform/AudioHardware.h"

AudioDeviceID AudioHardware::defaultOutputDevice() const {
    std::lock_guard lock(m_mutex);
    // The stored id is checked at each call: one that names no present device reads as 0 until
    // such a device is added.
    return find(m_defaultOutput) ? m_defaultOutput : 0;
}

std::optional<AudioTransport> AudioHardware::transportType(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->transport;
}

bool AudioHardware::hasVolume(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    // Ignores failsReads: the control still exists when reading its level fails.
    return d && d->volume;
}

std::optional<float> AudioHardware::volume(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->volume;
}

bool AudioHardware::setVolume(AudioDeviceID device, float level) {
    std::lock_guard lock(m_mutex);
    AudioDevice* d = find(device);
    // A write can't give a device a control it lacks; without this check the assignment below
    // would create one.
    if (!d || !d->volume || d->failsWrites) return false;
    d->volume = level;
    return true;
}

bool AudioHardware::hasMute(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    return d && d->muted;
}

std::optional<bool> AudioHardware::isMuted(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->muted;
}

bool AudioHardware::setMuted(AudioDeviceID device, bool muted) {
    std::lock_guard lock(m_mutex);
    AudioDevice* d = find(device);
    if (!d || !d->muted || d->failsWrites) return false;
    d->muted = muted;
    return true;
}

void AudioHardware::addDevice(const AudioDevice& device) {
    std::lock_guard lock(m_mutex);
    if (AudioDevice* existing = find(device.id))
        *existing = device;
    else
        m_devices.append(device);
}

void AudioHardware::removeDevice(AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    m_devices.removeIf([device](const AudioDevice& d) { return d.id == device; });
    // Otherwise a device added later under the same id would become the default again.
    if (m_defaultOutput == device) m_defaultOutput = 0;
}

void AudioHardware::setDefaultOutputDevice(AudioDeviceID device) {
    std::lock_guard lock(m_mutex);
    m_defaultOutput = device;
}

std::optional<AudioDevice> AudioHardware::device(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d) return std::nullopt;
    return *d;
}

const AudioDevice* AudioHardware::find(AudioDeviceID device) const {
    // 0 means no device, so a listed device with that id is never found.
    if (device == 0) return nullptr;
    for (const auto& d : m_devices)
        if (d.id == device) return &d;
    return nullptr;
}

AudioDevice* AudioHardware::find(AudioDeviceID device) {
    return const_cast<AudioDevice*>(std::as_const(*this).find(device));
}
