#pragma once

#include "platform/sound/AudioTap.h"

#include <memory>

// The sound output's tap through libpulse (PulseAudio, or PipeWire's pulse
// server): a record stream on the default sink's monitor source, which hears
// everything the output plays while it still plays. Its steps:
//   "tap"       connects a context on libpulse's threaded main loop;
//   "output"    reads the server's default sink (its id: the sink's index + 1);
//   "uid"       that sink's monitor source;
//   "aggregate" makes a stereo float32 record stream for it;
//   "ioproc"    installs the reader block as the stream's read callback;
//   "start"     connects the stream to the monitor source.
// A status is libpulse's error number (PA_ERR_…), PA_ERR_TIMEOUT when the
// server gave no answer within a second. Nothing is made until the first
// step, and it never starts a server: where none runs, "tap" fails.
//
// The reader block runs on libpulse's thread, once per fragment of about
// 1,024 frames, with the fragment as the one buffer; the fragment is dropped
// as soon as the block returns, and at most a few fragments are ever queued.
class PulseAudioTap final : public AudioTap {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int kFragmentFrames = 1024;

    // `server` is libpulse's server string; empty: the usual one
    // (PULSE_SERVER, the user's runtime folder).
    explicit PulseAudioTap(const QString& server = {});
    ~PulseAudioTap() override;
    PulseAudioTap(const PulseAudioTap&) = delete;
    PulseAudioTap& operator=(const PulseAudioTap&) = delete;

    // Any system with a sound server can be tapped this way.
    bool supportsTaps() const override { return true; }
    Made createTap() override;
    Made defaultOutput() override;
    int deviceUid(std::uint32_t device, QString& uid) override;
    Made createAggregate(const QString& outputUid, std::uint32_t tap) override;
    Made createReader(std::uint32_t device, Block block) override;
    int start(std::uint32_t device, std::uint32_t reader) override;
    void stop(std::uint32_t device, std::uint32_t reader) override;
    void destroyReader(std::uint32_t device, std::uint32_t reader) override;
    void destroyAggregate(std::uint32_t device) override;
    void destroyTap(std::uint32_t tap) override;

    struct Answer;
    struct State;

private:
    std::unique_ptr<State> m_state;
};
