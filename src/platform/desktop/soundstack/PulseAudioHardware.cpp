/*
 * Keeps a local copy of the sound server's sinks and cards, fed by libpulse's own thread, and
 * answers the questions from that copy without asking the server. A connection subscribes to
 * changes, requests three lists, and counts as ready once all three are in; later events refresh
 * single entries and post notices to the owner's thread. Writes go straight to the server and wait
 * briefly for its reply. Two locks are in play: the loop's lock guards the context, the State's
 * mutex guards the copy, and the mutex is never held while the loop's lock is being taken.
 */
#include "platform/desktop/soundstack/PulseAudioHardware.h"

#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>

#include <sys/time.h>

namespace {

// A local server answers at once; a stuck one must not hold the main thread long.
constexpr auto kWriteWait = std::chrono::milliseconds(500);
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(1000);
// Fifteen tries two seconds apart make the half minute that the report in failed() speaks of.
constexpr int kRetryEverySeconds = 2;
constexpr int kRetries = 15;

// Text from the server has no length the program controls, so it is cut to kMaxName characters; a
// null pointer gives an empty string.
QString cutToBound(const char* text) {
    if (!text) return {};
    return QString::fromUtf8(text).left(PulseAudioHardware::kMaxName);
}

QString propertyOf(const pa_proplist* list, const char* key) {
    return list ? cutToBound(pa_proplist_gets(list, key)) : QString();
}

}  // namespace

struct PulseAudioHardware::State {
    struct Sink {
        uint32_t card = PA_INVALID_INDEX;
        QString name;
        QString description;
        QString bus, api, formFactor, deviceClass, activePort;
        pa_cvolume volume{};
        bool mute = false;
    };

    // A write's answer, shared between the waiting caller and libpulse's thread,
    // which may answer after the caller has given up.
    struct WriteAnswer {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<bool> ok;
    };

    // Runs on libpulse's thread. The userdata is a heap-allocated shared_ptr that this callback
    // owns and frees; the caller's own copy keeps the answer alive if it is still waiting.
    static void writeDone(pa_context*, int success, void* userdata) {
        auto* handle = static_cast<std::shared_ptr<WriteAnswer>*>(userdata);
        {
            std::lock_guard lock((*handle)->mutex);
            (*handle)->ok = success != 0;
        }
        (*handle)->answered.notify_all();
        delete handle;
    }

    PulseAudioHardware* owner = nullptr;
    Reporter report;
    // Empty means libpulse's default server.
    QByteArray server;
    pa_threaded_mainloop* loop = nullptr;
    // Touched only on libpulse's thread or with the loop's lock held.
    pa_context* context = nullptr;
    // Replies still to come before the connection's first picture is complete; listDone() counts
    // it down.
    int pendingLists = 0;
    bool contextReady = false;  // the present context reached the ready state
    // True from the loss of a working connection until it is back or the tries are used up.
    bool retrying = false;
    int retries = 0;

    // The copy the callers read. Held briefly, never while calling libpulse
    // (whose callbacks take it with the loop's lock held).
    mutable std::mutex mutex;
    std::map<uint32_t, Sink> sinks;
    std::map<uint32_t, QString> cards;
    QString defaultSink;
    bool ready = false;  // the first full picture of this connection is in
    // The default output's level as last seen or written by the program: a
    // change away from it that the program did not make is someone else's.
    struct Level {
        uint32_t sink;
        pa_volume_t volume;
        bool mute;
    };
    // Empty while no default sink is known, in which case takeSink() has nothing to compare with.
    std::optional<Level> level;
    // The program's own writes whose echo has not come back yet: a change to
    // exactly that value is the program's, whatever order the echoes take.
    std::optional<std::pair<uint32_t, pa_volume_t>> ownVolume;
    std::optional<std::pair<uint32_t, bool>> ownMute;
    // The constructor's wait for the first answer.
    std::condition_variable firstAnswer;
    bool answered = false;
    QString failure;

    // --- with `mutex` held ---
    const std::pair<const uint32_t, Sink>* find(AudioDeviceID device) const {
        // Device ids are the sink's index plus one, because libpulse counts from 0 and id 0 means
        // no device: sink 0 is device 1. The pointer returned is good only while the mutex is
        // held.
        if (device == 0) return nullptr;
        const auto it = sinks.find(device - 1);
        return it == sinks.end() ? nullptr : &*it;
    }
    // The server names its default sink instead of giving an index, so it is looked up by name.
    // There is no result while the name is empty or its sink has not arrived.
    std::optional<uint32_t> defaultIndex() const {
        for (const auto& [index, sink] : sinks)
            if (!defaultSink.isEmpty() && sink.name == defaultSink) return index;
        return std::nullopt;
    }
    // Sets the level that later changes are measured against, without any notice going out.
    void noteDefaultLevel() {
        const auto index = defaultIndex();
        if (!index) {
            level.reset();
            return;
        }
        const Sink& sink = sinks.at(*index);
        level = Level{*index, pa_cvolume_max(&sink.volume), sink.mute};
    }

    // --- posting to the main thread ---
    void post(void (AudioHardware::*notice)()) const {
        // Queued with the owner as context, so the signal is emitted on the owner's thread, and Qt
        // drops notices still waiting when the owner is destroyed.
        PulseAudioHardware* target = owner;
        QMetaObject::invokeMethod(
            target, [target, notice] { emit(target->*notice)(); }, Qt::QueuedConnection);
    }
    void postReport(const QString& text) const {
        PulseAudioHardware* target = owner;
        QMetaObject::invokeMethod(
            target, [target, text] { target->m_state->report(text); }, Qt::QueuedConnection);
    }

    // --- on libpulse's thread (or with the loop's lock held) ---
    void connect();
    void dropContext();
    void failed(const QString& why);
    void listDone();
    void takeSink(uint32_t index, const pa_sink_info& info);
    void scheduleRetry();

    static void stateChanged(pa_context* context, void* userdata);
    static void subscribed(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* userdata);
    static void serverInfo(pa_context* context, const pa_server_info* info, void* userdata);
    static void sinkListed(pa_context* context, const pa_sink_info* info, int eol, void* userdata);
    static void sinkChanged(pa_context* context, const pa_sink_info* info, int eol, void* userdata);
    static void cardListed(pa_context* context, const pa_card_info* info, int eol, void* userdata);
    static void cardChanged(pa_context* context, const pa_card_info* info, int eol, void* userdata);
    static void retry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata);
};

// Runs with the loop's lock held, from the constructor or from the retry timer. Success is not
// known here; it arrives later through stateChanged().
void PulseAudioHardware::State::connect() {
    contextReady = false;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    context = pa_context_new(api, "Brimvale");
    if (!context) return failed(QStringLiteral("libpulse made no context"));
    pa_context_set_state_callback(context, &State::stateChanged, this);
    pa_context_set_subscribe_callback(context, &State::subscribed, this);
    // Never start a server: a machine without sound stays quiet.
    // A refusal may already have run the state callback, which drops the context.
    pa_context* made = context;
    // If context no longer equals made, failed() has already run and made has been released, so it
    // must not be read, and a second failed() would schedule a second retry.
    if (pa_context_connect(made, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) <
            0 &&
        context == made)
        failed(QString::fromUtf8(pa_strerror(pa_context_errno(made))));
}

void PulseAudioHardware::State::dropContext() {
    if (!context) return;
    // The callbacks are cleared first, because disconnecting changes the context's state and would
    // otherwise call stateChanged(), and through it failed(), in the middle of the teardown.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
}

// Ends a connection, whether it was refused, lost or never made. The copy is emptied so that
// questions answer as on a machine without outputs. What follows depends on the past: a failure as
// the very first answer only wakes the constructor, the loss of a ready connection starts a series
// of retries, and a failed retry leads to the next one.
void PulseAudioHardware::State::failed(const QString& why) {
    const bool wasReady = contextReady;
    dropContext();
    bool hadDevices = false, first = false;
    {
        std::lock_guard lock(mutex);
        // Notices are due only if callers could have seen a full picture; a retry that fails finds
        // ready already false and stays silent.
        hadDevices = ready;
        sinks.clear();
        cards.clear();
        defaultSink.clear();
        level.reset();
        ready = false;
        first = !answered;
        if (first) {
            answered = true;
            // The constructor reads an empty failure as success, so an empty reason is replaced by
            // a text.
            failure = why.isEmpty() ? QStringLiteral("no answer") : why;
        }
    }
    if (first) {
        // The constructor is waiting and says why.
        firstAnswer.notify_all();
        return;
    }
    if (wasReady) {
        postReport(QStringLiteral("sound: the sound server went away (%1) — trying again for half a minute").arg(why));
        retrying = true;
        retries = 0;
    }
    if (hadDevices) {
        post(&AudioHardware::devicesChanged);
        post(&AudioHardware::defaultOutputChanged);
    }
    if (!retrying) return;
    // The loss itself schedules try 1 and each failed try the next; when try 15 fails, retries is
    // 15 and the series ends here.
    if (retries >= kRetries) {
        retrying = false;
        postReport(QStringLiteral("sound: the sound server did not come back — no sound output until a restart"));
        return;
    }
    scheduleRetry();
}

// Counts the try and sets a one-shot timer on libpulse's loop, so retry() runs on that loop's
// thread with its lock held.
void PulseAudioHardware::State::scheduleRetry() {
    ++retries;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    struct timeval when {};
    gettimeofday(&when, nullptr);
    pa_timeval_add(&when, pa_usec_t(kRetryEverySeconds) * PA_USEC_PER_SEC);
    api->time_new(api, &when, &State::retry, this);
}

void PulseAudioHardware::State::retry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                      void* userdata) {
    // The event is not freed by firing, so it is released here before the new connection starts.
    api->time_free(event);
    static_cast<State*>(userdata)->connect();
}

void PulseAudioHardware::State::stateChanged(pa_context* context, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        self->contextReady = true;
        // Ending the series here means that a later loss starts again with a full count of tries.
        if (self->retrying) {
            self->retrying = false;
            self->postReport(QStringLiteral("sound: the sound server is back"));
        }
        const auto mask =
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_CARD);
        // Subscribing before the lists are requested means a change made while they are on their
        // way still brings an event.
        pa_operation_unref(pa_context_subscribe(context, mask, nullptr, nullptr));
        // Cards first: a sink's transport is told by its card.
        self->pendingLists = 3;
        pa_operation_unref(pa_context_get_card_info_list(context, &State::cardListed, self));
        pa_operation_unref(pa_context_get_sink_info_list(context, &State::sinkListed, self));
        pa_operation_unref(pa_context_get_server_info(context, &State::serverInfo, self));
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: self->failed(QString::fromUtf8(pa_strerror(pa_context_errno(context)))); break;
    default: break;
    }
}

// Called as each of the opening replies ends: 3, 2, 1, and at 0 the picture is complete. The test
// for zero ignores calls that come when nothing is awaited.
void PulseAudioHardware::State::listDone() {
    if (pendingLists == 0 || --pendingLists > 0) return;
    bool first = false;
    {
        std::lock_guard lock(mutex);
        // Set under the same lock as the starting level, so the first change after this already
        // has something to be compared with.
        ready = true;
        noteDefaultLevel();
        first = !answered;
        answered = true;
    }
    if (first) {
        firstAnswer.notify_all();
        return;
    }
    // A server reached again: whatever it has is news.
    post(&AudioHardware::devicesChanged);
    post(&AudioHardware::defaultOutputChanged);
}

// An event carries only a kind and an index. A removal is applied at once; for a new or changed
// entry the details are requested, and the copy changes when the reply reaches its callback.
void PulseAudioHardware::State::subscribed(pa_context* context, pa_subscription_event_type_t type, uint32_t index,
                                           void* userdata) {
    auto* self = static_cast<State*>(userdata);
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    switch (facility) {
    case PA_SUBSCRIPTION_EVENT_SINK:
        if (removed) {
            bool left = false;
            {
                std::lock_guard lock(self->mutex);
                // Sinks turned away by the kMaxSinks limit were never in the map, so their removal
                // gives no notice.
                left = self->sinks.erase(index) > 0;
                if (self->level && self->level->sink == index) self->level.reset();
            }
            if (left && self->ready) self->post(&AudioHardware::devicesChanged);
        } else {
            pa_operation_unref(pa_context_get_sink_info_by_index(context, index, &State::sinkChanged, self));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_CARD:
        if (removed) {
            std::lock_guard lock(self->mutex);
            self->cards.erase(index);
        } else {
            pa_operation_unref(pa_context_get_card_info_by_index(context, index, &State::cardChanged, self));
        }
        break;
    case PA_SUBSCRIPTION_EVENT_SERVER:
        pa_operation_unref(pa_context_get_server_info(context, &State::serverInfo, self));
        break;
    default: break;
    }
}

// Serves both the opening request and later server events. Before ready it counts as one of the
// three awaited replies; afterwards it only looks for a new default name.
void PulseAudioHardware::State::serverInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    bool changed = false, isReady = false;
    if (info) {
        std::lock_guard lock(self->mutex);
        const QString name = cutToBound(info->default_sink_name);
        changed = name != self->defaultSink;
        self->defaultSink = name;
        // Another default sink usually has another volume, so the level is taken afresh; otherwise
        // the next event for that sink could pass for a change of volume.
        if (changed) self->noteDefaultLevel();
        isReady = self->ready;
    }
    if (changed && isReady) self->post(&AudioHardware::defaultOutputChanged);
    if (!isReady) self->listDone();
}

// Stores one sink as the server describes it and works out which notices are due. The strings are
// copied before the mutex is taken, and the notices are posted after it is released.
void PulseAudioHardware::State::takeSink(uint32_t index, const pa_sink_info& info) {
    Sink sink;
    sink.card = info.card;
    sink.name = cutToBound(info.name);
    sink.description = cutToBound(info.description);
    sink.bus = propertyOf(info.proplist, PA_PROP_DEVICE_BUS);
    sink.api = propertyOf(info.proplist, PA_PROP_DEVICE_API);
    sink.formFactor = propertyOf(info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    sink.deviceClass = propertyOf(info.proplist, PA_PROP_DEVICE_CLASS);
    sink.activePort = info.active_port ? cutToBound(info.active_port->name) : QString();
    sink.volume = info.volume;
    sink.mute = info.mute != 0;
    bool arrived = false, levelChanged = false, isReady = false;
    {
        std::lock_guard lock(mutex);
        const bool known = sinks.count(index) > 0;
        // The limit stops new sinks only; those already known go on being updated.
        if (!known && int(sinks.size()) >= kMaxSinks) return;
        arrived = !known;
        sinks[index] = sink;
        isReady = ready;
        if (isReady && defaultIndex() == index) {
            const pa_volume_t volume = pa_cvolume_max(&sink.volume);
            bool elsewhere = false;
            // Suppose the program set sink 3 to 32768, so ownVolume is (3, 32768). An event with
            // 32768 uses up that mark and stays silent, while one with 40000 sets elsewhere and is
            // announced. Mute is treated the same way below.
            if (level && level->sink == index && level->volume != volume) {
                if (ownVolume == std::pair(index, volume))
                    ownVolume.reset();
                else
                    elsewhere = true;
            }
            if (level && level->sink == index && level->mute != sink.mute) {
                if (ownMute == std::pair(index, sink.mute))
                    ownMute.reset();
                else
                    elsewhere = true;
            }
            levelChanged = elsewhere;
            level = Level{index, volume, sink.mute};
        }
    }
    // While the opening lists come in there is nothing to announce sink by sink.
    if (!isReady) return;
    if (arrived) post(&AudioHardware::devicesChanged);
    if (levelChanged) post(&AudioHardware::outputLevelChanged);
}

void PulseAudioHardware::State::sinkListed(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    // libpulse passes 0 with each entry, a positive value after the last one and a negative one on
    // error. Both endings count, so a failed list does not hold up the others.
    if (eol != 0) return self->listDone();
    if (info) self->takeSink(info->index, *info);
}

// The reply for a single sink is not one of the opening lists, so its end marker must not reach
// listDone().
void PulseAudioHardware::State::sinkChanged(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    if (eol == 0 && info) static_cast<State*>(userdata)->takeSink(info->index, *info);
}

void PulseAudioHardware::State::cardListed(pa_context*, const pa_card_info* info, int eol, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    if (eol != 0) return self->listDone();
    if (!info) return;
    // No notice is posted for cards: transportType() and uid() look the card up when asked, so
    // they see the new name by themselves.
    std::lock_guard lock(self->mutex);
    if (self->cards.count(info->index) || int(self->cards.size()) < kMaxSinks)
        self->cards[info->index] = cutToBound(info->name);
}

void PulseAudioHardware::State::cardChanged(pa_context*, const pa_card_info* info, int eol, void* userdata) {
    if (eol != 0 || !info) return;
    auto* self = static_cast<State*>(userdata);
    std::lock_guard lock(self->mutex);
    if (self->cards.count(info->index) || int(self->cards.size()) < kMaxSinks)
        self->cards[info->index] = cutToBound(info->name);
}

PulseAudioHardware::PulseAudioHardware(Reporter report, const QString& server, QObject* parent)
    : AudioHardware(parent), m_state(std::make_unique<State>()) {
    State& s = *m_state;
    // These fields are filled before the loop's thread starts, so no lock is needed yet.
    s.owner = this;
    s.report = std::move(report);
    s.server = server.toUtf8();
    s.loop = pa_threaded_mainloop_new();
    // On failure the maps stay empty, so questions find no device and the setters return before
    // they would use the loop.
    if (!s.loop || pa_threaded_mainloop_start(s.loop) < 0) {
        if (s.report) s.report(QStringLiteral("sound: libpulse could not start its thread — no sound output"));
        return;
    }
    pa_threaded_mainloop_lock(s.loop);
    s.connect();
    pa_threaded_mainloop_unlock(s.loop);
    // The loop's lock is released before this wait, because libpulse's thread needs it to deliver
    // the answer. The predicate also covers an answer that came before the wait began, such as a
    // refusal inside connect().
    std::unique_lock lock(s.mutex);
    if (!s.firstAnswer.wait_for(lock, kFirstAnswerWait, [&s] { return s.answered; })) return;
    if (!s.failure.isEmpty() && s.report)
        s.report(QStringLiteral("sound: no sound server answers (%1) — no sound output, volume or mute here")
                     .arg(s.failure));
}

// The context is dropped under the loop's lock, so no callback is running at that moment. The lock
// must be released before the stop, which waits for the thread to end, and the thread may need the
// lock to get there.
PulseAudioHardware::~PulseAudioHardware() {
    State& s = *m_state;
    if (!s.loop) return;
    pa_threaded_mainloop_lock(s.loop);
    s.dropContext();
    pa_threaded_mainloop_unlock(s.loop);
    pa_threaded_mainloop_stop(s.loop);
    pa_threaded_mainloop_free(s.loop);
}

bool PulseAudioHardware::isAvailable() const {
    std::lock_guard lock(m_state->mutex);
    // False again between the loss of a server and its return, since failed() clears it.
    return m_state->ready;
}

// Opens a complete second connection and closes it again, so it can block for as long as
// kFirstAnswerWait. With no reporter a missing server goes unmentioned.
bool PulseAudioHardware::serverAnswers(const QString& server) {
    const PulseAudioHardware probe(nullptr, server);
    return probe.isAvailable();
}

AudioDeviceID PulseAudioHardware::defaultOutputDevice() const {
    std::lock_guard lock(m_state->mutex);
    const auto index = m_state->defaultIndex();
    return index ? AudioDeviceID(*index + 1) : 0;
}

QList<AudioDeviceID> PulseAudioHardware::devices() const {
    std::lock_guard lock(m_state->mutex);
    QList<AudioDeviceID> ids;
    for (const auto& entry : m_state->sinks) ids.append(AudioDeviceID(entry.first + 1));
    return ids;
}

std::optional<AudioTransport> PulseAudioHardware::transportType(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    const auto* entry = m_state->find(device);
    if (!entry) return std::nullopt;
    const State::Sink& sink = entry->second;
    // A sink without a known card is still classified, with an empty card name.
    const auto card = m_state->cards.find(sink.card);
    return transportOf({sink.name, card == m_state->cards.end() ? QString() : card->second, sink.bus, sink.api,
                        sink.formFactor, sink.deviceClass, sink.activePort});
}

std::optional<QString> PulseAudioHardware::name(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    const auto* entry = m_state->find(device);
    if (!entry) return std::nullopt;
    // The description is the readable text; the sink's internal name fills in when there is none.
    return entry->second.description.isEmpty() ? entry->second.name : entry->second.description;
}

std::optional<QString> PulseAudioHardware::uid(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    const auto* entry = m_state->find(device);
    if (!entry) return std::nullopt;
    const auto card = m_state->cards.find(entry->second.card);
    // For Bluetooth the card's name is used, so different sinks of the same card give the same
    // uid.
    if (card != m_state->cards.end() && card->second.startsWith(QLatin1StringView("bluez_card."))) return card->second;
    return entry->second.name;
}

bool PulseAudioHardware::hasVolume(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    return m_state->find(device) != nullptr;
}

std::optional<float> PulseAudioHardware::volume(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    const auto* entry = m_state->find(device);
    if (!entry) return std::nullopt;
    // Servers allow more than 100 %; the callers' scale ends at 1.
    return std::clamp(float(pa_cvolume_max(&entry->second.volume)) / float(PA_VOLUME_NORM), 0.0f, 1.0f);
}

bool PulseAudioHardware::hasMute(AudioDeviceID device) const { return hasVolume(device); }

std::optional<bool> PulseAudioHardware::isMuted(AudioDeviceID device) const {
    std::lock_guard lock(m_state->mutex);
    const auto* entry = m_state->find(device);
    if (!entry) return std::nullopt;
    return entry->second.mute;
}

namespace {

// Sends one write with the loop's lock held and waits for the server's answer, at most kWriteWait.
template <typename Send>
bool writeAndWait(pa_threaded_mainloop* loop, pa_context* const& context, Send send) {
    auto answer = std::make_shared<PulseAudioHardware::State::WriteAnswer>();
    // The context parameter is a reference to the State's field, so it is read only under this
    // lock; a pointer copied earlier could belong to a connection dropped since.
    pa_threaded_mainloop_lock(loop);
    pa_operation* operation = nullptr;
    if (context && pa_context_get_state(context) == PA_CONTEXT_READY) {
        // writeDone() frees this handle. If no operation was made the callback will not come, so
        // it is freed here instead.
        auto* handle = new std::shared_ptr<PulseAudioHardware::State::WriteAnswer>(answer);
        operation = send(context, handle);
        if (!operation) delete handle;
    }
    if (operation) pa_operation_unref(operation);
    // The wait must happen without the loop's lock, or libpulse's thread could not run
    // writeDone().
    pa_threaded_mainloop_unlock(loop);
    if (!operation) return false;
    std::unique_lock lock(answer->mutex);
    answer->answered.wait_for(lock, kWriteWait, [&answer] { return answer->ok.has_value(); });
    // No reply in time counts as failure, although the server may still carry the write out.
    return answer->ok.value_or(false);
}

}  // namespace

bool PulseAudioHardware::setVolume(AudioDeviceID device, float level) {
    State& s = *m_state;
    pa_cvolume volume{};
    {
        std::lock_guard lock(s.mutex);
        const auto* entry = s.find(device);
        // NaN passes through std::clamp unchanged and has no meaningful rounding, so it is
        // refused.
        if (!entry || std::isnan(level)) return false;
        volume = entry->second.volume;
        // A level of 0.5 gives 32768. Channels at 65536 and 32768 are then scaled to 32768 and
        // 16384. A silent sink has no ratio to keep, so its channels all get the wanted value.
        const auto wanted = pa_volume_t(std::lround(std::clamp(level, 0.0f, 1.0f) * float(PA_VOLUME_NORM)));
        // Scaled, so the balance between the channels stays as the user set it.
        if (!pa_cvolume_valid(&volume) || pa_cvolume_max(&volume) == PA_VOLUME_MUTED)
            pa_cvolume_set(&volume, std::max<unsigned>(volume.channels, 1), wanted);
        else
            pa_cvolume_scale(&volume, wanted);
        // Its echo from the server is the program's own change, not news.
        s.ownVolume = std::pair(device - 1, pa_cvolume_max(&volume));
    }
    // The mutex is free again from here: writeAndWait() takes the loop's lock, and libpulse's
    // callbacks take the mutex while holding that lock, so the opposite order could deadlock.
    const uint32_t index = device - 1;
    return writeAndWait(s.loop, s.context, [index, volume](pa_context* context, void* handle) {
        return pa_context_set_sink_volume_by_index(context, index, &volume, &State::writeDone, handle);
    });
}

bool PulseAudioHardware::setMuted(AudioDeviceID device, bool muted) {
    State& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        if (!s.find(device)) return false;
        // Marked before the write is sent, because the echo can arrive before writeAndWait()
        // returns.
        s.ownMute = std::pair(device - 1, muted);
    }
    const uint32_t index = device - 1;
    return writeAndWait(s.loop, s.context, [index, muted](pa_context* context, void* handle) {
        return pa_context_set_sink_mute_by_index(context, index, muted ? 1 : 0, &State::writeDone, handle);
    });
}

// The first match wins, so the order decides. A sink on the pci bus whose name contains hdmi is
// HDMI; were the bus tested first, it would be taken for BuiltIn. Bluetooth is recognised by any
// one of several facts, since the sink, its card or its properties may carry the sign.
AudioTransport PulseAudioHardware::transportOf(const SinkFacts& facts) {
    const auto startsWith = [](const QString& text, const char* prefix) {
        return text.startsWith(QLatin1StringView(prefix));
    };
    if (startsWith(facts.cardName, "bluez_card.") || startsWith(facts.name, "bluez_sink.") ||
        startsWith(facts.name, "bluez_output.") || facts.bus == QLatin1StringView("bluetooth") ||
        facts.api == QLatin1StringView("bluez"))
        return AudioTransport::Bluetooth;
    if (facts.bus == QLatin1StringView("usb")) return AudioTransport::USB;
    if (facts.activePort.contains(QLatin1StringView("hdmi"), Qt::CaseInsensitive) ||
        facts.name.contains(QLatin1StringView("hdmi"), Qt::CaseInsensitive))
        return AudioTransport::HDMI;
    if (facts.bus == QLatin1StringView("pci") || facts.bus == QLatin1StringView("platform") ||
        facts.formFactor == QLatin1StringView("internal"))
        return AudioTransport::BuiltIn;
    // Reached only when no bus, port or name has settled the matter; a sink that matches nothing
    // at all is Unknown.
    if (facts.deviceClass == QLatin1StringView("abstract")) return AudioTransport::Virtual;
    return AudioTransport::Unknown;
}
