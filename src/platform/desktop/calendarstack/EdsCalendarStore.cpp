#include "platform/desktop/calendarstack/EdsCalendarStore.h"

#include "platform/desktop/calendarstack/EdsEvents.h"
#include "platform/desktop/calendarstack/Libecal.h"

#include <QPointer>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>
#include <utility>

// What the store thread's answers hold on to: the store while it lives. Read
// and cleared on the main thread only.
struct EdsStoreGuard {
    EdsCalendarStore* store = nullptr;
};

namespace {

QString edsErrorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

bool edsCancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// libecal's "do not wait for the connected state".
constexpr guint32 kNoConnectionWait = guint32(-1);

// How long the store thread, when the store goes, waits for libecal's
// cancelled calls to come back before it gives up on them.
constexpr guint kDrainMs = 2000;

bool edsEarlier(const CalendarStoreEvent& a, const CalendarStoreEvent& b) {
    const qint64 aStart = a.start.toMSecsSinceEpoch(), bStart = b.start.toMSecsSinceEpoch();
    if (aStart != bStart) return aStart < bStart;
    const qint64 aEnd = a.end.toMSecsSinceEpoch(), bEnd = b.end.toMSecsSinceEpoch();
    if (aEnd != bEnd) return aEnd < bEnd;
    return a.id < b.id;
}

// Whether `event` overlaps from…to (ms since the epoch); an instant event
// (start = end) when it lies inside.
bool edsOverlaps(const CalendarStoreEvent& event, qint64 from, qint64 to) {
    const qint64 start = event.start.toMSecsSinceEpoch(), end = event.end.toMSecsSinceEpoch();
    return start < to && (end > from || (end == start && start >= from));
}

}  // namespace

// The store thread's side: the bus, the registry and every calendar's
// client, touched on that thread only.
struct EdsCalendarStore::Private {
    // One calendar of the registry.
    struct Source {
        Private* owner = nullptr;
        QString uid;
        QString name;
        EdsEvents::Calendar calendar;
        ESource* source = nullptr;
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        GCancellable* cancellable = nullptr;
        int attempt = 0;
        bool failed = false;  // skipped until the registry says it changed

        ~Source() {
            if (cancellable) {
                g_cancellable_cancel(cancellable);
                g_object_unref(cancellable);
            }
            dropClient();
            if (source) g_object_unref(source);
        }
        // Skipped from now on: what is under way is cancelled, the client dropped.
        void stop() {
            failed = true;
            if (cancellable) g_cancellable_cancel(cancellable);
            dropClient();
        }
        void dropClient() {
            if (view) {
                g_signal_handlers_disconnect_by_data(view, this);
                g_object_unref(view);
                view = nullptr;
            }
            if (client) {
                g_signal_handlers_disconnect_by_data(client, this);
                g_object_unref(client);
                client = nullptr;
            }
        }
    };

    // One read of one calendar over a stretch of time, split among the
    // spans it serves; filled where libecal expands the occurrences.
    struct Read {
        Read(Private* owner, QString source, const EdsEvents::Calendar& calendar, std::vector<Target> targets,
             ECalClient* client)
            : owner(owner),
              source(std::move(source)),
              mapper(calendar),
              targets(std::move(targets)),
              client(static_cast<ECalClient*>(g_object_ref(client))) {}
        ~Read() {
            release();
            g_object_unref(client);
        }
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;

        qsizetype count() const { return events.size() + qsizetype(pending.size()); }
        // Kept until a group of occurrences is mapped together, which is
        // faster than one at a time (see EdsEvents::Mapper::map).
        void hold(ICalComponent* component, ICalTime* start, ICalTime* end) {
            pending.push_back({static_cast<ICalComponent*>(g_object_ref(component)),
                               static_cast<ICalTime*>(g_object_ref(start)), static_cast<ICalTime*>(g_object_ref(end))});
            if (pending.size() == EdsEvents::Mapper::kGroup) flush();
        }
        void flush() {
            mapper.map(pending, events);
            release();
        }
        void release() {
            for (const auto& occurrence : pending) {
                g_object_unref(occurrence.component);
                g_object_unref(occurrence.start);
                g_object_unref(occurrence.end);
            }
            pending.clear();
        }

        Private* owner;
        QString source;
        EdsEvents::Mapper mapper;  // the read's zones, looked up once
        std::vector<Target> targets;
        // Held while occurrences wait to be mapped: the zones their times
        // name are the client's, and libecal lets go of its own hold on the
        // client and the occurrences as the read ends.
        ECalClient* client;
        std::vector<EdsEvents::Mapper::Occurrence> pending;
        QList<CalendarStoreEvent> events;
        qsizetype cap = 0;
        bool truncated = false;
    };

    Private(Clock& clock, std::shared_ptr<EdsStoreGuard> guard) : clock(clock), guard(std::move(guard)) {
        context = g_main_context_new();
        loop = g_main_loop_new(context, FALSE);
        cancellable = g_cancellable_new();
    }
    ~Private() {
        if (thread.joinable()) {
            post([this] { close(); });
            thread.join();
        }
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    void run() {
        thread = std::thread([this] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        });
    }

    // Runs `task` on the store thread, later (never inside the caller, even there).
    void post(std::function<void()> task) {
        GSource* idle = g_idle_source_new();
        g_source_set_callback(
            idle,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(idle, context);
        g_source_unref(idle);
    }

    // Runs `task` with the store on the main thread, if it still lives.
    void tell(std::function<void(EdsCalendarStore&)> task) {
        clock.onMain([guard = guard, task = std::move(task)] {
            if (EdsCalendarStore* store = guard->store) task(*store);
        });
    }

    // Cancels what is under way, lets libecal's calls come back (boundedly),
    // drops every object and ends the loop.
    void close() {
        closing = true;
        g_cancellable_cancel(cancellable);
        for (auto& [uid, entry] : sources)
            if (entry->cancellable) g_cancellable_cancel(entry->cancellable);
        bool expired = false;
        GSource* timeout = g_timeout_source_new(kDrainMs);
        g_source_set_callback(
            timeout,
            [](gpointer data) -> gboolean {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &expired, nullptr);
        g_source_attach(timeout, context);
        while (outstanding > 0 && !expired) g_main_context_iteration(context, TRUE);
        g_source_destroy(timeout);
        g_source_unref(timeout);
        sources.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, this);
            g_object_unref(registry);
            registry = nullptr;
        }
        if (bus) g_object_unref(bus);
        bus = nullptr;
        g_main_loop_quit(loop);
    }

    void connectBus();
    void watchRegistry();
    void syncSources(const QString& changedUid);
    void connectSource(Source& entry);
    void failed(Source& entry, const QString& why);
    // The main thread gave up on this opening of the calendar.
    void drop(const QString& uid, int attempt);
    void read(const QString& uid, qint64 from, qint64 to, std::vector<Target> targets, qsizetype cap);
    void refresh();

    Clock& clock;
    std::shared_ptr<EdsStoreGuard> guard;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
    ESourceRegistry* registry = nullptr;
    std::map<QString, std::unique_ptr<Source>> sources;
    int attempts = 0;
    // libecal's calls not yet come back: the store thread waits for them before it ends.
    int outstanding = 0;
    bool closing = false;
};

namespace {

using EdsStorePrivate = EdsCalendarStore::Private;

void edsDescribe(EdsStorePrivate::Source& entry, ESource* source) {
    entry.name = QString::fromUtf8(e_source_get_display_name(source));
    entry.calendar.id = entry.uid;
    entry.calendar.color.reset();
    if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) {
        auto* selectable = E_SOURCE_SELECTABLE(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
        if (gchar* text = e_source_selectable_dup_color(selectable)) {
            const QColor color(QString::fromUtf8(text));
            if (color.isValid()) entry.calendar.color = color;
            g_free(text);
        }
    }
}

gboolean edsOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    auto* read = static_cast<EdsStorePrivate::Read*>(data);
    if (read->count() >= read->cap) {
        read->truncated = true;
        return FALSE;
    }
    read->hold(component, start, end);
    return TRUE;
}

}  // namespace

void EdsCalendarStore::Private::connectBus() {
    ++outstanding;
    g_bus_get(
        G_BUS_TYPE_SESSION, cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* self = static_cast<Private*>(data);
            --self->outstanding;
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_finish(result, &error);
            if (self->closing) {
                if (bus) g_object_unref(bus);
                g_clear_error(&error);
                return;
            }
            if (!bus) {
                self->tell([why = QStringLiteral("calendar: no calendar service here (no session bus) — ") +
                                  edsErrorText(error)](EdsCalendarStore& store) { store.registryAnswered(why); });
                g_clear_error(&error);
                return;
            }
            // libecal shares GLib's session connection; a bus that goes away
            // must not end the program with it.
            g_dbus_connection_set_exit_on_close(bus, FALSE);
            self->bus = bus;
            ++self->outstanding;
            e_source_registry_new(
                self->cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    auto* self = static_cast<Private*>(data);
                    --self->outstanding;
                    GError* error = nullptr;
                    ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
                    if (self->closing) {
                        if (registry) g_object_unref(registry);
                        g_clear_error(&error);
                        return;
                    }
                    if (!registry) {
                        self->tell(
                            [why = QStringLiteral("calendar: no calendar service here (Evolution Data Server) — ") +
                                   edsErrorText(error)](EdsCalendarStore& store) { store.registryAnswered(why); });
                        g_clear_error(&error);
                        return;
                    }
                    self->registry = registry;
                    self->watchRegistry();
                },
                self);
        },
        this);
}

void EdsCalendarStore::Private::watchRegistry() {
    // Every kind of change to the list of calendars, or to one of them.
    const auto resync = +[](ESourceRegistry*, ESource* source, gpointer data) {
        auto* self = static_cast<Private*>(data);
        if (self->closing || !e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) return;
        self->syncSources(QString::fromUtf8(e_source_get_uid(source)));
    };
    for (const char* signal : {"source-added", "source-removed", "source-enabled", "source-disabled", "source-changed"})
        g_signal_connect(registry, signal, G_CALLBACK(resync), this);
    // The calendars' openings are told before the answer, so the main thread
    // knows them when it first reads.
    syncSources({});
    tell([](EdsCalendarStore& store) { store.registryAnswered({}); });
}

void EdsCalendarStore::Private::syncSources(const QString& changedUid) {
    GList* enabled = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
    QSet<QString> present;
    for (GList* item = enabled; item; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        present.insert(uid);
        auto found = sources.find(uid);
        if (found == sources.end()) {
            auto entry = std::make_unique<Source>();
            entry->owner = this;
            entry->uid = uid;
            entry->source = E_SOURCE(g_object_ref(source));
            edsDescribe(*entry, source);
            Source& added = *entry;
            sources.emplace(uid, std::move(entry));
            connectSource(added);
            continue;
        }
        Source& entry = *found->second;
        if (uid != changedUid) continue;
        edsDescribe(entry, source);
        // A changed calendar is tried again, whatever failed before.
        if (entry.failed) {
            entry.failed = false;
            entry.dropClient();
            connectSource(entry);
        } else {
            tell([uid, name = entry.name](EdsCalendarStore& store) { store.described(uid, name); });
        }
    }
    g_list_free_full(enabled, g_object_unref);
    for (auto it = sources.begin(); it != sources.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        tell([uid = it->first](EdsCalendarStore& store) { store.removed(uid); });
        it = sources.erase(it);
    }
}

void EdsCalendarStore::Private::connectSource(Source& entry) {
    if (entry.cancellable) {
        g_cancellable_cancel(entry.cancellable);
        g_object_unref(entry.cancellable);
    }
    entry.cancellable = g_cancellable_new();
    entry.attempt = ++attempts;
    tell([uid = entry.uid, name = entry.name, attempt = entry.attempt](EdsCalendarStore& store) {
        store.opening(uid, name, attempt);
    });
    struct Pending {
        Private* owner;
        QString uid;
        int attempt;
    };
    ++outstanding;
    // Not waiting for the calendar's account to connect: libecal would hold
    // the answer for up to that long (and does, now and then, even for a
    // local calendar), while what the calendar keeps can be read at once;
    // what its account brings later comes through the change notices.
    e_cal_client_connect(
        entry.source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, kNoConnectionWait, entry.cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            Private* self = pending->owner;
            --self->outstanding;
            GError* error = nullptr;
            EClient* client = e_cal_client_connect_finish(result, &error);
            auto found = self->sources.find(pending->uid);
            if (self->closing || found == self->sources.end() || found->second->attempt != pending->attempt ||
                edsCancelled(error)) {
                if (client) g_object_unref(client);
                g_clear_error(&error);
                return;
            }
            Source& entry = *found->second;
            if (!client) {
                self->failed(entry, QStringLiteral("could not be opened — ") + edsErrorText(error));
                g_clear_error(&error);
                return;
            }
            entry.client = E_CAL_CLIENT(client);
            g_signal_connect(
                client, "backend-died", G_CALLBACK(+[](EClient*, gpointer data) {
                    auto* died = static_cast<Source*>(data);
                    // Off the signal: dropping the client inside its own signal is not safe.
                    died->owner->post([owner = died->owner, uid = died->uid, attempt = died->attempt] {
                        auto found = owner->sources.find(uid);
                        if (owner->closing || found == owner->sources.end() || found->second->attempt != attempt)
                            return;
                        owner->failed(*found->second, QStringLiteral("stopped answering"));
                    });
                }),
                &entry);
            // Change notices only: the view sends nothing of what is already there.
            ++self->outstanding;
            e_cal_client_get_view(
                entry.client, "#t", entry.cancellable,
                [](GObject* object, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                    Private* self = pending->owner;
                    --self->outstanding;
                    ECalClientView* view = nullptr;
                    GError* error = nullptr;
                    const gboolean made = e_cal_client_get_view_finish(E_CAL_CLIENT(object), result, &view, &error);
                    auto found = self->sources.find(pending->uid);
                    if (self->closing || found == self->sources.end() || edsCancelled(error) ||
                        found->second->attempt != pending->attempt || found->second->client != E_CAL_CLIENT(object)) {
                        if (view) g_object_unref(view);
                        g_clear_error(&error);
                        return;
                    }
                    Source& entry = *found->second;
                    if (!made || !view) {
                        self->failed(entry, QStringLiteral("gives no change notices — ") + edsErrorText(error));
                        g_clear_error(&error);
                        return;
                    }
                    entry.view = view;
                    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
                    const auto changed = +[](ECalClientView*, gpointer, gpointer data) {
                        auto* source = static_cast<Source*>(data);
                        source->owner->tell([uid = source->uid](EdsCalendarStore& store) { store.noticed(uid); });
                    };
                    for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
                        g_signal_connect(view, signal, G_CALLBACK(changed), &entry);
                    e_cal_client_view_start(view, &error);
                    if (error) {
                        self->failed(entry, QStringLiteral("gives no change notices — ") + edsErrorText(error));
                        g_clear_error(&error);
                        return;
                    }
                    self->tell([uid = entry.uid, attempt = entry.attempt](EdsCalendarStore& store) {
                        store.opened(uid, attempt);
                    });
                },
                pending.release());
        },
        new Pending{this, entry.uid, entry.attempt});
}

void EdsCalendarStore::Private::failed(Source& entry, const QString& why) {
    entry.stop();
    tell([uid = entry.uid, attempt = entry.attempt, why](EdsCalendarStore& store) {
        store.failedThere(uid, attempt, why);
    });
}

void EdsCalendarStore::Private::drop(const QString& uid, int attempt) {
    auto found = sources.find(uid);
    // A newer opening (the registry changed it meanwhile) stands.
    if (found != sources.end() && found->second->attempt == attempt) found->second->stop();
}

void EdsCalendarStore::Private::read(const QString& uid, qint64 from, qint64 to, std::vector<Target> targets,
                                     qsizetype cap) {
    auto found = sources.find(uid);
    if (closing || found == sources.end() || !found->second->client || found->second->failed) {
        // Gone meanwhile (its failure or removal is on its way): an empty answer keeps no span waiting.
        tell([uid, targets = std::move(targets)](EdsCalendarStore& store) {
            for (const Target& target : targets) store.answered(target.serial, target.generation, uid, {}, 0);
        });
        return;
    }
    Source& entry = *found->second;
    auto* read = new Read(this, uid, entry.calendar, std::move(targets), entry.client);
    read->cap = cap;
    ++outstanding;
    e_cal_client_generate_instances(
        entry.client, time_t(from / 1000), time_t((to + 999) / 1000), entry.cancellable, edsOccurrence, read,
        [](gpointer data) {
            // Possibly on libecal's own worker: the answers are split and
            // sorted here, and only the finished records go to the main thread.
            std::unique_ptr<Read> read(static_cast<Read*>(data));
            read->flush();
            Private* owner = read->owner;
            std::sort(read->events.begin(), read->events.end(), edsEarlier);
            struct Answer {
                Target target;
                QList<CalendarStoreEvent> events;
                qint64 longest = 0;  // ms
            };
            // The read of several spans may hold their allowances together:
            // each span still takes at most its own, the earliest.
            auto answers = std::make_shared<std::vector<Answer>>();
            bool truncated = read->truncated;
            qsizetype kept = 0;
            for (const Target& target : read->targets) {
                Answer answer{target, {}};
                for (const auto& event : read->events) {
                    if (!edsOverlaps(event, target.from, target.to)) continue;
                    if (answer.events.size() == EdsCalendarStore::kMaxOccurrences) {
                        truncated = true;
                        break;
                    }
                    answer.longest =
                        std::max(answer.longest, event.end.toMSecsSinceEpoch() - event.start.toMSecsSinceEpoch());
                    answer.events.append(event);
                }
                kept = std::max(kept, answer.events.size());
                answers->push_back(std::move(answer));
            }
            owner->tell([uid = read->source, answers, truncated, kept](EdsCalendarStore& store) {
                if (truncated) store.occurrencesCapped(uid, kept);
                for (auto& answer : *answers)
                    store.answered(answer.target.serial, answer.target.generation, uid, std::move(answer.events),
                                   answer.longest);
            });
            // The count of calls under way belongs to the store thread.
            owner->post([owner] { --owner->outstanding; });
        });
}

void EdsCalendarStore::Private::refresh() {
    for (const auto& [uid, entry] : sources) {
        if (!entry->client || entry->failed || !e_client_check_refresh_supported(E_CLIENT(entry->client))) continue;
        ++outstanding;
        e_client_refresh(
            E_CLIENT(entry->client), entry->cancellable,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                --static_cast<Private*>(data)->outstanding;
                // What changed comes back through the view; a failed refresh changes nothing.
                e_client_refresh_finish(E_CLIENT(object), result, nullptr);
            },
            this);
    }
}

EdsCalendarStore::EdsCalendarStore(Clock& clock, Reporter report, QObject* parent)
    : CalendarStore(parent),
      m_clock(clock),
      m_report(std::move(report)),
      m_guard(std::make_shared<EdsStoreGuard>()),
      d(std::make_unique<Private>(clock, m_guard)) {
    m_guard->store = this;
}

EdsCalendarStore::~EdsCalendarStore() {
    m_guard->store = nullptr;
    // No deadline of a gone store wakes the main thread.
    m_registryDeadline.cancel();
    for (auto& [uid, calendar] : m_calendars) calendar.opening.cancel();
    // What the spans hold is freed here (their deadlines taken away); the store thread ends with `d`.
    m_spans.clear();
    d.reset();
}

void EdsCalendarStore::start() {
    if (d->thread.joinable()) return;
    d->run();
    d->post([d = d.get()] { d->connectBus(); });
    // A registry that never answers leaves the calendar without access rather than waiting forever.
    m_registryDeadline = m_clock.after(kDeadlineSeconds, [guard = m_guard] {
        EdsCalendarStore* self = guard->store;
        if (!self || self->m_status != CalendarAuthorization::notDetermined) return;
        self->m_report(QStringLiteral("calendar: no calendar service here (Evolution Data Server did not answer)"));
        self->setStatus(CalendarAuthorization::restricted);
    });
}

void EdsCalendarStore::registryAnswered(const QString& failure) {
    if (m_status != CalendarAuthorization::notDetermined) return;  // too late: the deadline has answered
    m_registryDeadline.cancel();
    if (!failure.isEmpty()) {
        m_report(failure);
        setStatus(CalendarAuthorization::restricted);
        return;
    }
    setStatus(CalendarAuthorization::fullAccess);
    // The registry's answer opens the calendars: the readers read again.
    emit changed();
}

void EdsCalendarStore::opening(const QString& uid, const QString& name, int attempt) {
    Calendar& calendar = m_calendars[uid];
    calendar.name = name;
    calendar.attempt = attempt;
    calendar.connecting = true;
    calendar.failed = false;
    calendar.truncatedLogged = false;
    calendar.opening.cancel();
    calendar.opening = m_clock.after(kDeadlineSeconds + 1, [guard = m_guard, uid, attempt] {
        EdsCalendarStore* self = guard->store;
        if (!self) return;
        auto found = self->m_calendars.find(uid);
        if (found == self->m_calendars.end() || found->second.attempt != attempt || !found->second.connecting) return;
        self->sourceFailed(uid, QStringLiteral("did not answer"));
    });
}

void EdsCalendarStore::described(const QString& uid, const QString& name) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end()) return;
    found->second.name = name;
    // Its title or colour may have changed: its events say both.
    noticed(uid);
}

void EdsCalendarStore::opened(const QString& uid, int attempt) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || found->second.attempt != attempt || found->second.failed) return;
    found->second.connecting = false;
    found->second.opening.cancel();
    noticed(uid);
}

void EdsCalendarStore::removed(const QString& uid) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end()) return;
    found->second.opening.cancel();
    m_calendars.erase(found);
    m_touched.remove(uid);
    forget(uid);
    settle(true);
}

void EdsCalendarStore::failedThere(const QString& uid, int attempt, const QString& why) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || found->second.attempt != attempt) return;
    sourceFailed(uid, why);
}

void EdsCalendarStore::noticed(const QString& uid) {
    m_touched.insert(uid);
    scheduleReread();
}

void EdsCalendarStore::sourceFailed(const QString& uid, const QString& why) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end()) return;
    Calendar& calendar = found->second;
    if (!calendar.failed)
        m_report(QStringLiteral("calendar: \u201c") + calendar.name + QStringLiteral("\u201d ") + why +
                 QStringLiteral("; skipped until it changes"));
    calendar.failed = true;
    calendar.connecting = false;
    calendar.opening.cancel();
    m_touched.remove(uid);
    d->post([d = d.get(), uid, attempt = calendar.attempt] { d->drop(uid, attempt); });
    forget(uid);
    settle(true);
}

void EdsCalendarStore::requestFullAccess(AccessAnswer answer) {
    if (m_status == CalendarAuthorization::notDetermined) {
        m_waiting.push_back(std::move(answer));
        return;
    }
    // As a permission prompt would, the answer comes later, never inside the call.
    m_clock.onMain([self = QPointer(this), answer = std::move(answer)] {
        if (self && answer) answer(self->m_status == CalendarAuthorization::fullAccess, std::nullopt);
    });
}

void EdsCalendarStore::refreshSourcesIfNecessary() {
    if (d->thread.joinable()) d->post([d = d.get()] { d->refresh(); });
}

std::vector<QString> EdsCalendarStore::ordered() const {
    std::vector<std::pair<QString, QString>> list;
    for (const auto& [uid, calendar] : m_calendars) list.emplace_back(calendar.name, uid);
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const int byName = QString::localeAwareCompare(a.first, b.first);
        return byName != 0 ? byName < 0 : a.second < b.second;
    });
    std::vector<QString> uids;
    uids.reserve(list.size());
    for (auto& entry : list) uids.push_back(std::move(entry.second));
    return uids;
}

void EdsCalendarStore::read(Span& span) const {
    ++span.generation;
    span.waiting.clear();
    span.cancelDeadlines();
    // Any order: merge() puts the answers in the store's.
    for (const auto& [uid, calendar] : m_calendars) {
        if (!calendar.readable()) continue;
        span.waiting.insert(uid);
        const Target target{span.serial, span.generation, span.from.toMSecsSinceEpoch(), span.to.toMSecsSinceEpoch()};
        requestRead(uid, {target});
    }
    // Nothing to wait for: read at once (empty), with no notice to give.
    if (span.waiting.isEmpty()) {
        dispose(std::move(span.events));
        for (auto& events : span.bySource) dispose(std::move(events));
        span.bySource.clear();
        span.longestBySource.clear();
        span.events.clear();
        span.longest = 0;
        span.loaded = true;
    }
}

void EdsCalendarStore::reread(const QSet<QString>& calendars) {
    if (m_spans.empty()) return;
    // Each span's new read: the calendars touched, and those whose answer to
    // an older read is still awaited (an answer to it would be dropped now).
    std::map<QString, std::vector<Span*>> bySource;
    for (const auto& span : m_spans) {
        QSet<QString> again = span->waiting;
        for (const QString& uid : calendars)
            if (auto found = m_calendars.find(uid); found != m_calendars.end() && found->second.readable())
                again.insert(uid);
        if (again.isEmpty()) continue;
        ++span->generation;
        span->cancelDeadlines();
        span->waiting = again;
        for (const QString& uid : again) bySource[uid].push_back(span.get());
    }
    for (auto& [uid, spans] : bySource) {
        // One read for each run of overlapping spans, split among them on the store thread.
        std::sort(spans.begin(), spans.end(), [](const Span* a, const Span* b) { return a->from < b->from; });
        std::vector<Target> targets;
        qint64 runTo = 0;
        for (const Span* span : spans) {
            const Target target{span->serial, span->generation, span->from.toMSecsSinceEpoch(),
                                span->to.toMSecsSinceEpoch()};
            if (!targets.empty() && target.from > runTo) requestRead(uid, std::exchange(targets, {}));
            runTo = targets.empty() ? target.to : std::max(runTo, target.to);
            targets.push_back(target);
        }
        if (!targets.empty()) requestRead(uid, std::move(targets));
    }
}

void EdsCalendarStore::requestRead(const QString& uid, std::vector<Target> targets) const {
    qint64 from = targets.front().from, to = targets.front().to;
    for (const Target& target : targets) {
        from = std::min(from, target.from);
        to = std::max(to, target.to);
        startDeadline(uid, target.serial, target.generation);
    }
    // Each span keeps its own allowance of occurrences.
    const qsizetype cap = qsizetype(kMaxOccurrences) * qsizetype(targets.size());
    d->post([d = d.get(), uid, from, to, targets = std::move(targets), cap]() mutable {
        d->read(uid, from, to, std::move(targets), cap);
    });
}

void EdsCalendarStore::startDeadline(const QString& uid, quint64 serial, int generation) const {
    const auto span =
        std::find_if(m_spans.begin(), m_spans.end(), [serial](const auto& s) { return s->serial == serial; });
    if (span == m_spans.end()) return;
    (*span)->cancelDeadline(uid);
    (*span)->deadlines[uid] = m_clock.after(kDeadlineSeconds, [guard = m_guard, serial, generation, uid] {
        EdsCalendarStore* self = guard->store;
        if (!self) return;
        for (const auto& span : self->m_spans)
            if (span->serial == serial && span->generation == generation && span->waiting.contains(uid))
                self->sourceFailed(uid, QStringLiteral("did not answer"));
    });
}

void EdsCalendarStore::answered(quint64 serial, int generation, const QString& source, QList<CalendarStoreEvent> events,
                                qint64 longest) {
    for (const auto& span : m_spans) {
        if (span->serial != serial || span->generation != generation || !span->waiting.remove(source)) continue;
        span->cancelDeadline(source);
        QList<CalendarStoreEvent>& kept = span->bySource[source];
        span->longestBySource[source] = longest;
        dispose(std::exchange(kept, std::move(events)));
        if (span->waiting.isEmpty()) {
            merge(*span);
            m_noticeOwed = true;
        }
        settle(false);
        return;
    }
    dispose(std::move(events));
}

void EdsCalendarStore::merge(Span& span) {
    // Readable calendars only, in the store's order; a calendar that failed
    // while others answered is left out. Each calendar's list comes sorted
    // by start, end and identifier: merging them is one pass.
    for (auto it = span.bySource.begin(); it != span.bySource.end();) {
        const auto calendar = m_calendars.find(it.key());
        if (calendar != m_calendars.end() && calendar->second.readable()) {
            ++it;
            continue;
        }
        span.longestBySource.remove(it.key());
        dispose(std::move(it.value()));
        it = span.bySource.erase(it);
    }
    span.longest = 0;
    for (const qint64 longest : std::as_const(span.longestBySource)) span.longest = std::max(span.longest, longest);
    std::vector<const QList<CalendarStoreEvent>*> lists;
    for (const QString& uid : ordered())
        if (const auto found = span.bySource.constFind(uid); found != span.bySource.cend() && !found->isEmpty())
            lists.push_back(&found.value());
    if (lists.size() <= 1) {
        // One calendar with events in the span (the common case): its list,
        // shared rather than copied event by event.
        dispose(std::exchange(span.events, lists.empty() ? QList<CalendarStoreEvent>{} : *lists.front()));
        span.loaded = true;
        return;
    }
    qsizetype total = 0;
    for (const auto* list : lists) total += list->size();
    QList<CalendarStoreEvent> events;
    events.reserve(total);
    std::vector<qsizetype> next(lists.size(), 0);
    for (qsizetype n = 0; n < total; ++n) {
        // The earliest head; on the same start, the calendar first in order.
        std::size_t best = lists.size();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            if (next[i] >= lists[i]->size()) continue;
            if (best == lists.size()) {
                best = i;
                continue;
            }
            const auto& a = (*lists[i])[next[i]];
            const auto& b = (*lists[best])[next[best]];
            const qint64 aStart = a.start.toMSecsSinceEpoch(), bStart = b.start.toMSecsSinceEpoch();
            if (aStart < bStart) best = i;
            // Same start: the earlier calendar (lower index) wins; it is `best` already.
        }
        events.append((*lists[best])[next[best]++]);
    }
    dispose(std::exchange(span.events, std::move(events)));
    span.loaded = true;
}

void EdsCalendarStore::dispose(QList<CalendarStoreEvent> events) const {
    if (events.isEmpty() || !d->thread.joinable()) return;
    d->post([events = std::move(events)] {});
}

void EdsCalendarStore::forget(const QString& source) {
    for (const auto& span : m_spans) {
        const bool waited = span->waiting.remove(source);
        span->cancelDeadline(source);
        auto found = span->bySource.find(source);
        const bool had = found != span->bySource.end();
        if (had) {
            dispose(std::move(found.value()));
            span->bySource.erase(found);
            span->longestBySource.remove(source);
        }
        if (had || (waited && span->waiting.isEmpty())) merge(*span);
    }
}

void EdsCalendarStore::scheduleReread() {
    if (m_rereadPending) return;
    m_rereadPending = true;
    m_clock.after(kQuietSeconds, [guard = m_guard] {
        if (EdsCalendarStore* self = guard->store) {
            self->m_rereadPending = false;
            self->reread(std::exchange(self->m_touched, {}));
            self->m_noticeOwed = true;
            self->settle(false);
        }
    });
}

void EdsCalendarStore::settle(bool changedNow) {
    if (changedNow) m_noticeOwed = true;
    if (!m_noticeOwed || !readsAnswered()) return;
    m_noticeOwed = false;
    emit changed();
}

bool EdsCalendarStore::readsAnswered() const {
    return std::all_of(m_spans.begin(), m_spans.end(), [](const auto& span) { return span->waiting.isEmpty(); });
}

bool EdsCalendarStore::isSettled() const {
    if (m_rereadPending || !readsAnswered()) return false;
    return std::none_of(m_calendars.begin(), m_calendars.end(),
                        [](const auto& entry) { return entry.second.connecting; });
}

void EdsCalendarStore::setStatus(CalendarAuthorization status) {
    m_status = status;
    std::vector<AccessAnswer> waiting;
    waiting.swap(m_waiting);
    const bool granted = status == CalendarAuthorization::fullAccess;
    for (auto& answer : waiting)
        if (answer) answer(granted, std::nullopt);
}

QList<CalendarStoreEvent> EdsCalendarStore::events(const QDateTime& start, const QDateTime& end) const {
    QList<CalendarStoreEvent> overlapping;
    if (m_status != CalendarAuthorization::fullAccess || !start.isValid() || !end.isValid() || !(start < end))
        return overlapping;
    const qint64 from = start.toMSecsSinceEpoch();
    const qint64 to = end.toMSecsSinceEpoch();
    Span* found = nullptr;
    for (const auto& span : m_spans)
        if (span->from.toMSecsSinceEpoch() <= from && to <= span->to.toMSecsSinceEpoch()) found = span.get();
    if (!found) {
        // Whole local days, and two more at the end: a span that starts now
        // keeps being found for a day or more as now moves on.
        auto span = std::make_unique<Span>();
        span->serial = ++m_serials;
        span->from = start.toLocalTime().date().startOfDay();
        span->to = end.toLocalTime().date().addDays(2).startOfDay();
        found = span.get();
        m_spans.push_back(std::move(span));
        if (int(m_spans.size()) > kMaxSpans) {
            auto oldest = std::min_element(m_spans.begin(), m_spans.end() - 1,
                                           [](const auto& a, const auto& b) { return a->used < b->used; });
            m_spans.erase(oldest);
        }
        read(*found);
    }
    found->used = ++m_uses;
    if (!found->loaded) return overlapping;
    // The events are in order of start: those starting at or after `to` are
    // out, and so are those that start more than the longest event's length
    // before `from`; only what starts before `from` needs its end looked at.
    // A read of a month of many events then looks at few of them.
    const QList<CalendarStoreEvent>& events = found->events;
    const auto startsBefore = [](const CalendarStoreEvent& event, qint64 at) {
        return event.start.toMSecsSinceEpoch() < at;
    };
    const auto last = std::lower_bound(events.cbegin(), events.cend(), to, startsBefore);
    const auto fromOn = std::lower_bound(events.cbegin(), last, from, startsBefore);
    const auto first = std::lower_bound(events.cbegin(), fromOn, from - found->longest, startsBefore);
    const auto overlaps = [from, to](const CalendarStoreEvent& event) { return edsOverlaps(event, from, to); };
    const auto earlier = std::count_if(first, fromOn, overlaps);
    // Where every event of the span overlaps (a month asked for as it was
    // read), the kept list itself: copying each record is what costs, as the
    // records were written on the store's thread.
    if (earlier == fromOn - events.cbegin() && last == events.cend()) return events;
    overlapping.reserve(earlier + (last - fromOn));
    std::copy_if(first, fromOn, std::back_inserter(overlapping), overlaps);
    std::copy(fromOn, last, std::back_inserter(overlapping));
    return overlapping;
}

void EdsCalendarStore::occurrencesCapped(const QString& uid, qsizetype kept) {
    auto found = m_calendars.find(uid);
    if (found == m_calendars.end() || found->second.truncatedLogged) return;
    found->second.truncatedLogged = true;
    m_report(QStringLiteral("calendar: \u201c") + found->second.name + QStringLiteral("\u201d has more than ") +
             QString::number(kept) + QStringLiteral(" events in a span; the rest are left out"));
}
