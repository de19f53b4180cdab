/*
 * Acts out the building of an audio tap from a script: tap, output device, its uid, aggregate,
 * reader and start, then the teardown. A step records its call first, then answers the failure set
 * for it, and only after that makes a handle and raises its live count, so a failed step leaves
 * nothing of its own to destroy. Pushed buffers reach the reader's block once createReader has
 * stored it and start has succeeded.
 */
#include "platform/sim/sound/SimAudioTap.h"

#include <thread>

const QStringList& SimAudioTap::steps() {
    static const QStringList all{"tap", "output", "uid", "aggregate", "ioproc", "start"};
    return all;
}

void SimAudioTap::fail(const QString& step, int status) {
    if (status == 0)
        m_failures.remove(step);
    else
        m_failures[step] = status;
}

void SimAudioTap::record(const QString& call) {
    std::lock_guard lock(m_mutex);
    m_calls << call;
}

QStringList SimAudioTap::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

bool SimAudioTap::running() const {
    std::lock_guard lock(m_mutex);
    // Both are needed, so either stop() or destroyReader() is enough to end it.
    return m_started && m_block != nullptr;
}

AudioTap::Made SimAudioTap::createTap() {
    record("createTap");
    // value() gives 0 for a step without an entry, so only a scripted failure takes this branch.
    if (const int status = m_failures.value("tap")) return {status, 0};
    ++m_taps;
    // Taps, aggregates and readers draw on one counter, so their numbers differ: made in that
    // order on a new object, they are 1, 2 and 3.
    return {0, m_next++};
}

AudioTap::Made SimAudioTap::defaultOutput() {
    record("defaultOutput");
    if (const int status = m_failures.value("output")) return {status, 0};
    return {0, 100};
}

int SimAudioTap::deviceUid(std::uint32_t device, QString& uid) {
    record(QStringLiteral("deviceUid %1").arg(device));
    if (const int status = m_failures.value("uid")) return status;
    uid = QStringLiteral("sim-output");
    return 0;
}

AudioTap::Made SimAudioTap::createAggregate(const QString& outputUid, std::uint32_t tap) {
    record(QStringLiteral("createAggregate %1 %2").arg(outputUid).arg(tap));
    if (const int status = m_failures.value("aggregate")) return {status, 0};
    ++m_aggregates;
    return {0, m_next++};
}

AudioTap::Made SimAudioTap::createReader(std::uint32_t device, Block block) {
    record(QStringLiteral("createReader %1").arg(device));
    if (const int status = m_failures.value("ioproc")) return {status, 0};
    ++m_readers;
    // Taken only after record() has returned, as that locks the same non-recursive mutex.
    std::lock_guard lock(m_mutex);
    m_block = std::move(block);
    return {0, m_next++};
}

int SimAudioTap::start(std::uint32_t device, std::uint32_t reader) {
    record(QStringLiteral("start %1 %2").arg(device).arg(reader));
    if (const int status = m_failures.value("start")) return status;
    std::lock_guard lock(m_mutex);
    m_started = true;
    return 0;
}

void SimAudioTap::stop(std::uint32_t device, std::uint32_t reader) {
    record(QStringLiteral("stop %1 %2").arg(device).arg(reader));
    std::lock_guard lock(m_mutex);
    m_started = false;
}

void SimAudioTap::destroyReader(std::uint32_t device, std::uint32_t reader) {
    record(QStringLiteral("destroyReader %1 %2").arg(device).arg(reader));
    --m_readers;
    std::lock_guard lock(m_mutex);
    m_block = nullptr;
}

void SimAudioTap::destroyAggregate(std::uint32_t device) {
    record(QStringLiteral("destroyAggregate %1").arg(device));
    --m_aggregates;
}

void SimAudioTap::destroyTap(std::uint32_t tap) {
    record(QStringLiteral("destroyTap %1").arg(tap));
    --m_taps;
}

bool SimAudioTap::pushBuffers(const std::vector<std::vector<float>>& buffers) {
    Block block;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started || !m_block) return false;
        // The copy lets the block run without the lock, so it may call stop() or another recorded
        // method without a deadlock.
        block = m_block;
    }
    std::vector<std::span<const std::byte>> spans;
    // The spans view the caller's floats without copying, 4 floats as 16 bytes; they stay valid
    // because the worker is joined before returning.
    for (const auto& b : buffers) spans.push_back(std::as_bytes(std::span(b)));
    // A worker thread of its own, as the service's IO thread; joined so the
    // levels are in when the call returns.
    std::thread worker([&] { block(spans); });
    worker.join();
    return true;
}
