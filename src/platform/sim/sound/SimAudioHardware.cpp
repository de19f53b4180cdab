/*
 * Answers audio queries from a scripted list of devices and the id of the default output. Public
 * methods take the mutex, and lookups by id go through find(), whose pointers may be used only
 * while that lock is held. Methods that announce a change note it under the lock and emit after
 * releasing it, so a directly connected slot can query this object without a deadlock. setVolume
 * and setMuted change a device without a signal, while changeOutputElsewhere reports the change.
 */
#include "platform/sim/sound/SimAudioHardware.h"

AudioDeviceID SimAudioHardware::defaultOutputDevice() const {
    std::lock_guard lock(m_mutex);
    // The stored id may name a device that isn't in the list: with 7 set and no device 7 present,
    // the answer is 0, the same as for no default at all.
    return find(m_defaultOutput) ? m_defaultOutput : 0;
}

std::optional<AudioTransport> SimAudioHardware::transportType(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->transport;
}

bool SimAudioHardware::hasVolume(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    // failsReads plays no part here: a control whose reads fail still exists.
    return d && d->volume;
}

std::optional<float> SimAudioHardware::volume(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    // Nothing can mean a failed read or a missing control; hasVolume() tells the two apart.
    return d->volume;
}

bool SimAudioHardware::setVolume(AudioDeviceID device, float level) {
    std::lock_guard lock(m_mutex);
    AudioDevice* d = find(device);
    // A device without the control must not gain one by being written to, as an engaged optional
    // is what marks the control as present.
    if (!d || !d->volume || d->failsWrites) return false;
    d->volume = level;
    return true;
}

bool SimAudioHardware::hasMute(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    return d && d->muted;
}

std::optional<bool> SimAudioHardware::isMuted(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->muted;
}

bool SimAudioHardware::setMuted(AudioDeviceID device, bool muted) {
    std::lock_guard lock(m_mutex);
    AudioDevice* d = find(device);
    if (!d || !d->muted || d->failsWrites) return false;
    d->muted = muted;
    return true;
}

QList<AudioDeviceID> SimAudioHardware::devices() const {
    std::lock_guard lock(m_mutex);
    QList<AudioDeviceID> ids;
    for (const auto& d : m_devices) ids.append(d.id);
    return ids;
}

std::optional<QString> SimAudioHardware::name(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->name;
}

std::optional<QString> SimAudioHardware::uid(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d || d->failsReads) return std::nullopt;
    return d->uid.isEmpty() ? d->name : d->uid;
}

void SimAudioHardware::addDevice(const AudioDevice& device) {
    bool arrived = false;
    {
        std::lock_guard lock(m_mutex);
        // Replacing keeps the device's place in the list and posts nothing, since the set of ids
        // stays the same.
        if (AudioDevice* existing = find(device.id)) {
            *existing = device;
        } else {
            m_devices.append(device);
            arrived = true;
        }
    }
    if (arrived) emit devicesChanged();
}

void SimAudioHardware::removeDevice(AudioDeviceID device) {
    bool left = false, wasDefault = false;
    {
        std::lock_guard lock(m_mutex);
        left = m_devices.removeIf([device](const AudioDevice& d) { return d.id == device; }) > 0;
        // 0 stands for no default output, so removing id 0 while none is set must not count as
        // losing it.
        wasDefault = device != 0 && m_defaultOutput == device;
        if (wasDefault) m_defaultOutput = 0;
    }
    // Both changes are in place before the first signal, so a slot on devicesChanged already reads
    // the default output as 0.
    if (left) emit devicesChanged();
    if (wasDefault) emit defaultOutputChanged();
}

void SimAudioHardware::setDefaultOutputDevice(AudioDeviceID device) {
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        changed = m_defaultOutput != device;
        m_defaultOutput = device;
    }
    if (changed) emit defaultOutputChanged();
}

bool SimAudioHardware::changeOutputElsewhere(std::optional<float> volume, std::optional<bool> muted) {
    bool changed = false;
    {
        std::lock_guard lock(m_mutex);
        AudioDevice* d = find(m_defaultOutput);
        if (!d) return false;
        // Only a real difference counts: for a device at 0.5 without a mute control, a call with
        // 0.5 and true changes nothing and emits nothing, yet returns true because there is a
        // default output.
        if (volume && d->volume && *d->volume != *volume) {
            d->volume = volume;
            changed = true;
        }
        if (muted && d->muted && *d->muted != *muted) {
            d->muted = muted;
            changed = true;
        }
    }
    if (changed) emit outputLevelChanged();
    return true;
}

std::optional<AudioDevice> SimAudioHardware::device(AudioDeviceID device) const {
    std::lock_guard lock(m_mutex);
    const AudioDevice* d = find(device);
    if (!d) return std::nullopt;
    return *d;
}

const AudioDevice* SimAudioHardware::find(AudioDeviceID device) const {
    if (device == 0) return nullptr;
    for (const auto& d : m_devices)
        if (d.id == device) return &d;
    return nullptr;
}

AudioDevice* SimAudioHardware::find(AudioDeviceID device) {
    // as_const picks the const overload; without it this would call itself without end. Casting
    // the const away is allowed because the list belongs to a non-const object here.
    return const_cast<AudioDevice*>(std::as_const(*this).find(device));
}

std::optional<QList<AudioHardware::Process>> SimAudioHardware::processes() const {
    std::lock_guard lock(m_mutex);
    return m_processes;
}

void SimAudioHardware::setProcesses(const std::optional<QList<Process>>& processes) {
    std::lock_guard lock(m_mutex);
    m_processes = processes;
}
