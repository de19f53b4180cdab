#pragma once

#include <optional>

// The output volume and mute of the Mac's current default output device.
// Each call looks the device up again; nothing is kept between calls and
// nothing is logged. Meant for the main thread.
namespace SystemVolume {

// The device's main output volume 0...1; nothing without a default output
// device, without a main volume control, or when the read fails.
std::optional<float> level();

// Sets the main output volume, clamped to 0...1 first. False without a
// default output device or a main volume control, for a NaN, or when the
// device refuses.
bool setLevel(float level);

// The device's output mute; false when it cannot be read.
bool isMuted();

// Sets the output mute. False without a default output device or a mute
// control, or when the device refuses.
bool setMuted(bool muted);

}  // namespace SystemVolume
