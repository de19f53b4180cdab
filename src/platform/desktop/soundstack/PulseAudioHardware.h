#pragma once

#include "platform/sound/AudioHardware.h"

#include <functional>
#include <memory>

// The sound server's outputs through libpulse (PulseAudio, or PipeWire's
// pulse server, which answers the same calls): each sink is a device (its id
// is the sink's index + 1, since 0 names no device), the server's default
// sink is the default output. A copy of the sinks, their cards and the
// default is kept on libpulse's own thread and refreshed from the server's
// change notices (a subscription, no polling), so every read answers from
// the copy at once; writes wait for the server's answer at most half a
// second. The copy is bounded: at most kMaxSinks sinks, names cut to
// kMaxName characters.
//
// A volume or mute change of the default output that this program did not
// make posts outputLevelChanged; the program's own writes post nothing.
//
// Where no sound server answers (a machine without sound, CI), it says why
// once through `report` and answers as an empty machine does: no devices,
// no default output. A server that goes away later is reported once too; the
// form then tries to reach it again every 2 s for half a minute (a restarted
// server comes back), and stays empty after that. It never starts a server.
class PulseAudioHardware final : public AudioHardware {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    static constexpr int kMaxSinks = 64;
    static constexpr int kMaxName = 256;

    // Connects at once and waits, at most a second, for the server's first
    // answer, so the devices present at launch are known before anyone
    // looks (they never count as arrivals). `server` is libpulse's server
    // string; empty: the usual one (PULSE_SERVER, the user's runtime folder).
    explicit PulseAudioHardware(Reporter report, const QString& server = {}, QObject* parent = nullptr);
    ~PulseAudioHardware() override;

    // Whether a sound server answers and its outputs are known.
    bool isAvailable() const;
    // Whether a sound server answers now (a connection made and dropped,
    // waiting at most a second), without a word to anyone.
    static bool serverAnswers(const QString& server = {});

    AudioDeviceID defaultOutputDevice() const override;
    std::optional<AudioTransport> transportType(AudioDeviceID device) const override;
    bool hasVolume(AudioDeviceID device) const override;
    std::optional<float> volume(AudioDeviceID device) const override;
    bool setVolume(AudioDeviceID device, float level) override;
    bool hasMute(AudioDeviceID device) const override;
    std::optional<bool> isMuted(AudioDeviceID device) const override;
    bool setMuted(AudioDeviceID device, bool muted) override;
    // The server does not say which program plays: nothing (cannot be read).
    std::optional<QList<Process>> processes() const override { return std::nullopt; }
    QList<AudioDeviceID> devices() const override;
    // The sink's description ("Built-in Audio Analog Stereo").
    std::optional<QString> name(AudioDeviceID device) const override;
    // The sink's name; for a Bluetooth sink its card's, which stays the same
    // when the headset switches profile.
    std::optional<QString> uid(AudioDeviceID device) const override;

    // What a sink says of itself, for telling its transport.
    struct SinkFacts {
        QString name = {};         // "alsa_output.usb-…", "bluez_sink.00_11_…", "bluez_output.…"
        QString cardName = {};     // "bluez_card.00_11_…"; empty without a card
        QString bus = {};          // the "device.bus" property: "usb", "pci", "bluetooth", …
        QString api = {};          // "device.api": "alsa", "bluez", …
        QString formFactor = {};   // "device.form_factor": "internal", "headset", …
        QString deviceClass = {};  // "device.class": "sound", "abstract" (a null sink), …
        QString activePort = {};   // "analog-output-speaker", "hdmi-output-0", …
    };
    // Bluetooth when the card (or, cardless, the sink) is a bluez one or the
    // bus says so; USB by the bus; HDMI by its port; built-in for a pci or
    // platform device or an internal one; virtual for a null sink.
    static AudioTransport transportOf(const SinkFacts& facts);

    struct State;

private:
    std::unique_ptr<State> m_state;
};
