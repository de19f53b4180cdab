#pragma once

class AudioHardware;

// Facts about the sound's way out that lyric timing depends on.
namespace LyricsTiming {

// Whether the default output device is attached over classic Bluetooth, whose
// sound reaches the ear noticeably after the player reports it. False for
// Bluetooth LE and every other transport, and when there is no default output
// or its transport cannot be read. Asks the hardware anew at every call, so a
// change of headphones shows on the next frame.
bool outputIsBluetooth(const AudioHardware& audio);

}  // namespace LyricsTiming
