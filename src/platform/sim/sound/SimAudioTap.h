#pragma once

#include "platform/sound/AudioTap.h"

#include <QMap>
#include <QStringList>

#include <mutex>
#include <vector>

// A tap that hears what the script pushes. Every call is recorded; a step
// fails with the status set for it; the handles made and not yet destroyed
// are counted, so a test sees what a failure leaves behind.
class SimAudioTap final : public AudioTap {
public:
    bool supportsTaps() const override { return m_supported; }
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

    // The steps: "tap", "output", "uid", "aggregate", "ioproc", "start".
    static const QStringList& steps();
    // Makes `step` answer `status` from now on (0 lets it succeed again).
    void fail(const QString& step, int status);
    void setSupported(bool supported) { m_supported = supported; }

    // Hands `buffers` (interleaved float samples) to the running reader on a
    // worker thread, as the sound service does, and waits for it; false when
    // no reader runs.
    bool pushBuffers(const std::vector<std::vector<float>>& buffers);

    // Every call, in order ("createTap", "destroyAggregate 2", …).
    QStringList calls() const;
    int liveTaps() const { return m_taps; }
    int liveAggregates() const { return m_aggregates; }
    int liveReaders() const { return m_readers; }
    bool running() const;

private:
    void record(const QString& call);

    bool m_supported = true;
    QMap<QString, int> m_failures;
    mutable std::mutex m_mutex;  // the calls and the block: pushBuffers runs off the main thread's lock-step
    QStringList m_calls;
    Block m_block;
    bool m_started = false;
    std::uint32_t m_next = 1;
    int m_taps = 0;
    int m_aggregates = 0;
    int m_readers = 0;
};
