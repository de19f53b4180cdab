#include "platform/sound/SystemVolume.h"

#include "platform/Host.h"
#include "platform/sound/AudioHardware.h"

#include <algorithm>
#include <cmath>

namespace {

AudioHardware& audio() { return Host::current().audioHardware(); }

// The first step of every operation; nothing means "fail with the operation's failure answer".
std::optional<AudioDeviceID> defaultOutput() {
    const AudioDeviceID device = audio().defaultOutputDevice();
    if (device == 0) return std::nullopt;
    return device;
}

}  // namespace

namespace SystemVolume {

std::optional<float> level() {
    const auto device = defaultOutput();
    if (!device || !audio().hasVolume(*device)) return std::nullopt;
    return audio().volume(*device);
}

bool setLevel(float level) {
    const auto device = defaultOutput();
    if (!device) return false;
    // A NaN is no level at all; it would pass the clamp and reach the device.
    if (std::isnan(level)) return false;
    const float clamped = std::clamp(level, 0.0f, 1.0f);
    if (!audio().hasVolume(*device)) return false;
    return audio().setVolume(*device, clamped);
}

bool isMuted() {
    const auto device = defaultOutput();
    if (!device || !audio().hasMute(*device)) return false;
    return audio().isMuted(*device).value_or(false);
}

bool setMuted(bool muted) {
    const auto device = defaultOutput();
    if (!device || !audio().hasMute(*device)) return false;
    return audio().setMuted(*device, muted);
}

}  // namespace SystemVolume
