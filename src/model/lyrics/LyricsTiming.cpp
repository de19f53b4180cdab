/*
 * Looks up the current default output's transport to tell whether sound leaves over classic
 * Bluetooth.
 */
#include "model/lyrics/LyricsTiming.h"

#include "platform/sound/AudioHardware.h"

namespace LyricsTiming {

bool outputIsBluetooth(const AudioHardware& audio) {
    const AudioDeviceID device = audio.defaultOutputDevice();
    if (device == 0) return false;
    return audio.transportType(device) == AudioTransport::Bluetooth;
}

}  // namespace LyricsTiming
