#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// A way to hear what the computer plays, for the lock screen's beat: a tap
// on the sound output read through a private reading device. It is set up
// in six steps and torn down in reverse; each step answers a status, 0 for
// success and otherwise the service's own error number. Nothing it hears is
// recorded: each cycle's buffers go to the reader block and are dropped.
//
// Every call is made on the main thread except the reader block, which the
// service calls on a thread of its own, in real time: the block must not wait.
class AudioTap {
public:
    // One IO cycle's input: buffers of 32-bit float samples, channels
    // interleaved; a buffer with no data is empty.
    using Buffers = std::span<const std::span<const std::byte>>;
    using Block = std::function<void(Buffers)>;

    // A made handle with the step's status; `id` is 0 unless `status` is 0.
    struct Made {
        int status = 0;
        std::uint32_t id = 0;
    };

    virtual ~AudioTap() = default;

    // Whether this system can tap its output at all; when not, nothing is
    // tried and no failure is reported.
    virtual bool supportsTaps() const = 0;

    // "tap": a tap on everything the system plays, the sound still heard.
    virtual Made createTap() = 0;
    // "output": the default output device.
    virtual Made defaultOutput() = 0;
    // "uid": that device's unique name; an empty name with status 0 is a
    // failure too.
    virtual int deviceUid(std::uint32_t device, QString& uid) = 0;
    // "aggregate": the private reading device over the output and the tap.
    virtual Made createAggregate(const QString& outputUid, std::uint32_t tap) = 0;
    // "ioproc": installs `block` as the reader of `device`.
    virtual Made createReader(std::uint32_t device, Block block) = 0;
    // "start": starts the reader; the block is called from then on.
    virtual int start(std::uint32_t device, std::uint32_t reader) = 0;

    // The teardown, in this order. After destroyReader returns the block is
    // never called again.
    virtual void stop(std::uint32_t device, std::uint32_t reader) = 0;
    virtual void destroyReader(std::uint32_t device, std::uint32_t reader) = 0;
    virtual void destroyAggregate(std::uint32_t device) = 0;
    virtual void destroyTap(std::uint32_t tap) = 0;
};
