#include "platform/desktop/soundstack/PulseAudioTap.h"

#include <QByteArray>

#include <pulse/pulseaudio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

// A local server answers at once; a stuck one must not hold the main thread long.
constexpr auto kTapAnswerWait = std::chrono::milliseconds(1000);
// Names longer than any server makes are cut; a cut name then finds nothing.
constexpr int kMaxTapName = 1024;

// The error number of the context's last failure; never 0 for a failure.
int errorOf(pa_context* context) {
    const int error = context ? pa_context_errno(context) : PA_ERR_BADSTATE;
    return error != 0 ? error : PA_ERR_UNKNOWN;
}

QByteArray boundedName(const char* text) { return text ? QByteArray(text).left(kMaxTapName) : QByteArray(); }

}  // namespace

// One request's answer, filled by its callback on libpulse's thread while
// the main thread waits for it.
struct PulseAudioTap::Answer {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int status = 0;
    QByteArray name;     // the server's default sink
    QByteArray monitor;  // a sink's monitor source
    std::uint32_t index = PA_INVALID_INDEX;

    void reset() {
        std::lock_guard lock(mutex);
        done = false;
        status = 0;
    }
    void finish(int result) {
        {
            std::lock_guard lock(mutex);
            done = true;
            status = result;
        }
        answered.notify_all();
    }
    // The answer's status, or PA_ERR_TIMEOUT when none came in time.
    int wait() {
        std::unique_lock lock(mutex);
        if (!answered.wait_for(lock, kTapAnswerWait, [this] { return done; })) return PA_ERR_TIMEOUT;
        return status;
    }
};

struct PulseAudioTap::State {
    QByteArray server;
    pa_threaded_mainloop* loop = nullptr;  // made by "tap", gone after destroyTap
    // Touched only with the loop's lock held (libpulse's callbacks hold it).
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    QByteArray source;  // the monitor source the stream records from
    Block block;        // called only with the loop's lock held
    Answer connected;
    Answer streamReady;

    // Starts one request with the loop's lock held and waits for its answer;
    // a request not answered in time is cancelled, so its callback never
    // runs after this returns (the answer may live on the caller's stack).
    int request(Answer& answer, const std::function<pa_operation*()>& issue) {
        pa_threaded_mainloop_lock(loop);
        pa_operation* operation = context ? issue() : nullptr;
        const int refused = operation ? 0 : errorOf(context);
        pa_threaded_mainloop_unlock(loop);
        if (!operation) return refused;
        const int status = answer.wait();
        pa_threaded_mainloop_lock(loop);
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
        pa_threaded_mainloop_unlock(loop);
        return status;
    }

    // With the loop's lock held.
    void dropStream() {
        if (!stream) return;
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_CREATING || state == PA_STREAM_READY) pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
        block = nullptr;
    }

    // Everything, the loop's thread last.
    void close() {
        if (!loop) return;
        pa_threaded_mainloop_lock(loop);
        dropStream();
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }

    // --- on libpulse's thread, with the loop's lock held ---
    static void contextChanged(pa_context* context, void* userdata) {
        auto* answer = static_cast<Answer*>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: answer->finish(0); break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: answer->finish(errorOf(context)); break;
        default: break;
        }
    }
    static void streamChanged(pa_stream* stream, void* userdata) {
        auto* answer = static_cast<Answer*>(userdata);
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY: answer->finish(0); break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED: answer->finish(errorOf(pa_stream_get_context(stream))); break;
        default: break;
        }
    }
    static void serverInfo(pa_context* context, const pa_server_info* info, void* userdata) {
        auto* answer = static_cast<Answer*>(userdata);
        if (!info) return answer->finish(errorOf(context));
        answer->name = boundedName(info->default_sink_name);
        answer->finish(0);
    }
    static void sinkInfo(pa_context* context, const pa_sink_info* info, int eol, void* userdata) {
        auto* answer = static_cast<Answer*>(userdata);
        if (eol < 0) return answer->finish(errorOf(context));
        if (eol > 0) return answer->finish(answer->index == PA_INVALID_INDEX ? PA_ERR_NOENTITY : 0);
        if (!info || answer->index != PA_INVALID_INDEX) return;
        answer->index = info->index;
        answer->monitor = boundedName(info->monitor_source_name);
    }
    // Hands every fragment waiting to the block, each dropped once it returns.
    static void readable(pa_stream* stream, size_t, void* userdata) {
        auto* state = static_cast<State*>(userdata);
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
            // No data with a size is a hole in the recording: nothing to hear.
            if (data && state->block) {
                const std::span<const std::byte> fragment(static_cast<const std::byte*>(data), bytes);
                state->block(AudioTap::Buffers(&fragment, 1));
            }
            pa_stream_drop(stream);
        }
    }
};

PulseAudioTap::PulseAudioTap(const QString& server) : m_state(std::make_unique<State>()) {
    m_state->server = server.toUtf8();
}

PulseAudioTap::~PulseAudioTap() { m_state->close(); }

AudioTap::Made PulseAudioTap::createTap() {
    State& s = *m_state;
    if (s.loop) return {PA_ERR_EXIST, 0};
    s.loop = pa_threaded_mainloop_new();
    if (!s.loop) return {PA_ERR_INTERNAL, 0};
    if (pa_threaded_mainloop_start(s.loop) < 0) {
        pa_threaded_mainloop_free(s.loop);
        s.loop = nullptr;
        return {PA_ERR_INTERNAL, 0};
    }
    int status = 0;
    pa_threaded_mainloop_lock(s.loop);
    s.connected.reset();
    s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "Brimvale");
    if (!s.context) {
        status = PA_ERR_INTERNAL;
    } else {
        pa_context_set_state_callback(s.context, &State::contextChanged, &s.connected);
        // Never start a server: a machine without sound stays quiet.
        if (pa_context_connect(s.context, s.server.isEmpty() ? nullptr : s.server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0)
            status = errorOf(s.context);
    }
    pa_threaded_mainloop_unlock(s.loop);
    if (status == 0) status = s.connected.wait();
    if (status != 0) {
        // A failed step leaves nothing behind: no destroyTap follows it.
        s.close();
        return {status, 0};
    }
    return {0, 1};
}

AudioTap::Made PulseAudioTap::defaultOutput() {
    State& s = *m_state;
    if (!s.loop) return {PA_ERR_BADSTATE, 0};
    Answer server;
    int status = s.request(server, [&] { return pa_context_get_server_info(s.context, &State::serverInfo, &server); });
    if (status != 0) return {status, 0};
    if (server.name.isEmpty()) return {PA_ERR_NOENTITY, 0};
    Answer sink;
    status = s.request(sink, [&] {
        return pa_context_get_sink_info_by_name(s.context, server.name.constData(), &State::sinkInfo, &sink);
    });
    if (status != 0) return {status, 0};
    return {0, sink.index + 1};
}

int PulseAudioTap::deviceUid(std::uint32_t device, QString& uid) {
    State& s = *m_state;
    if (!s.loop) return PA_ERR_BADSTATE;
    if (device == 0) return PA_ERR_INVALID;
    Answer sink;
    const int status = s.request(
        sink, [&] { return pa_context_get_sink_info_by_index(s.context, device - 1, &State::sinkInfo, &sink); });
    if (status != 0) return status;
    // A sink without a monitor answers an empty name, which the caller counts as a failure.
    uid = QString::fromUtf8(sink.monitor);
    return 0;
}

AudioTap::Made PulseAudioTap::createAggregate(const QString& outputUid, std::uint32_t) {
    State& s = *m_state;
    if (!s.loop) return {PA_ERR_BADSTATE, 0};
    if (outputUid.isEmpty()) return {PA_ERR_INVALID, 0};
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, kChannels};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    int status = 0;
    pa_threaded_mainloop_lock(s.loop);
    if (s.stream || !s.context) {
        status = PA_ERR_BADSTATE;
    } else {
        s.source = outputUid.toUtf8();
        s.stream = pa_stream_new(s.context, "Brimvale beat", &spec, &map);
        if (s.stream)
            pa_stream_set_state_callback(s.stream, &State::streamChanged, &s.streamReady);
        else
            status = errorOf(s.context);
    }
    pa_threaded_mainloop_unlock(s.loop);
    if (status != 0) return {status, 0};
    return {0, 1};
}

AudioTap::Made PulseAudioTap::createReader(std::uint32_t, Block block) {
    State& s = *m_state;
    if (!s.loop) return {PA_ERR_BADSTATE, 0};
    pa_threaded_mainloop_lock(s.loop);
    const bool made = s.stream != nullptr;
    if (made) {
        s.block = std::move(block);
        pa_stream_set_read_callback(s.stream, &State::readable, &s);
    }
    pa_threaded_mainloop_unlock(s.loop);
    if (!made) return {PA_ERR_BADSTATE, 0};
    return {0, 1};
}

int PulseAudioTap::start(std::uint32_t, std::uint32_t) {
    State& s = *m_state;
    if (!s.loop) return PA_ERR_BADSTATE;
    constexpr std::uint32_t fragment = kFragmentFrames * kChannels * sizeof(float);
    pa_buffer_attr attributes;
    attributes.maxlength = 4 * fragment;  // a reader that falls behind loses sound, never gathers it
    attributes.fragsize = fragment;
    attributes.tlength = attributes.prebuf = attributes.minreq = std::uint32_t(-1);
    int status = 0;
    pa_threaded_mainloop_lock(s.loop);
    if (!s.stream) {
        status = PA_ERR_BADSTATE;
    } else {
        s.streamReady.reset();
        // Listening keeps no idle output awake.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
        if (pa_stream_connect_record(s.stream, s.source.constData(), &attributes, flags) < 0)
            status = errorOf(s.context);
    }
    pa_threaded_mainloop_unlock(s.loop);
    if (status == 0) status = s.streamReady.wait();
    return status;
}

void PulseAudioTap::stop(std::uint32_t, std::uint32_t) {
    State& s = *m_state;
    if (!s.loop) return;
    pa_threaded_mainloop_lock(s.loop);
    if (s.stream) {
        const pa_stream_state_t state = pa_stream_get_state(s.stream);
        if (state == PA_STREAM_CREATING || state == PA_STREAM_READY) pa_stream_disconnect(s.stream);
    }
    pa_threaded_mainloop_unlock(s.loop);
}

void PulseAudioTap::destroyReader(std::uint32_t, std::uint32_t) {
    State& s = *m_state;
    if (!s.loop) return;
    pa_threaded_mainloop_lock(s.loop);
    if (s.stream) pa_stream_set_read_callback(s.stream, nullptr, nullptr);
    s.block = nullptr;
    pa_threaded_mainloop_unlock(s.loop);
}

void PulseAudioTap::destroyAggregate(std::uint32_t) {
    State& s = *m_state;
    if (!s.loop) return;
    pa_threaded_mainloop_lock(s.loop);
    s.dropStream();
    pa_threaded_mainloop_unlock(s.loop);
}

void PulseAudioTap::destroyTap(std::uint32_t) { m_state->close(); }
