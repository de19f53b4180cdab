/*
 * Reads calendar events from Evolution Data Server through libecal and serves them from a small
 * cache of day-aligned spans. start() goes from the session bus to the source registry; each
 * enabled calendar is then connected and given a view, whose notices lead after a short delay to a
 * re-read of the cached spans. events() answers at once from the cache, and a span not yet cached
 * starts a read whose arrival is told by changed(). Pending answers that need the store carry a
 * shared guard, and a UID where a calendar is meant, so they may arrive after either has gone.
 */
#include "platform/desktop/EdsCalendarStore.h"

#include "platform/desktop/EdsEvents.h"
#include "platform/desktop/Libecal.h"

#include <QAbstractEventDispatcher>
#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Copes with a null error, as when a view request counts as made but hands back no view.
QString edsErrorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

// False for a null error, so it can be asked after a successful call too.
bool edsCancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// libecal's "do not wait for the connected state".
constexpr guint32 kNoConnectionWait = guint32(-1);

}  // namespace

// Owns the GLib and libecal references of the store. The sources sit behind unique_ptr so that
// their addresses stay fixed while the map changes: signal handlers are given a Source pointer as
// their data.
struct EdsCalendarStore::Private {
    // What the service's asynchronous answers hold on to: the store while it
    // lives. Read and cleared on the main thread only.
    struct StoreGuard {
        EdsCalendarStore* store = nullptr;
    };

    // One calendar of the registry.
    struct Source {
        EdsCalendarStore* store = nullptr;
        QString uid;
        QString name;
        EdsEvents::Calendar calendar;
        ESource* source = nullptr;
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        GCancellable* cancellable = nullptr;
        bool connecting = false;       // from the connection until its change notices are on
        bool failed = false;           // skipped until the registry says it changed
        bool truncatedLogged = false;  // the cap on occurrences was reported

        // Cancelling comes first, so calls still under way end early. Their answers look the
        // calendar up by UID and never touch this object's address.
        ~Source() {
            if (cancellable) {
                g_cancellable_cancel(cancellable);
                g_object_unref(cancellable);
            }
            dropClient();
            if (source) g_object_unref(source);
        }
        // Handlers are disconnected before the reference is given up, because a call under way may
        // keep the client or view alive, and its next signal would reach a Source that is gone.
        // Calling it again is harmless, since both pointers are cleared.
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
        // True as soon as there is a client, even while its view is still being set up. A read
        // made that early is repeated once the view has started.
        bool readable() const { return client && !failed; }
    };

    // One read of one calendar for one span; filled where libecal maps the
    // occurrences (its worker thread, or the main one), handed over on the
    // main thread.
    struct Read {
        Read(std::shared_ptr<StoreGuard> guard, quint64 serial, int generation, QString source,
             const EdsEvents::Calendar& calendar)
            : guard(std::move(guard)),
              serial(serial),
              generation(generation),
              source(std::move(source)),
              mapper(calendar) {}
        std::shared_ptr<StoreGuard> guard;
        // The serial names the span and the generation names one read of it; answered() drops an
        // answer unless both still match.
        quint64 serial = 0;
        int generation = 0;
        QString source;
        EdsEvents::Mapper mapper;  // the read's zones, looked up once
        QList<CalendarStoreEvent> events;
        bool truncated = false;
    };

    // A pending answer of the registry or of one calendar.
    struct Pending {
        std::shared_ptr<StoreGuard> guard;
        QString source;
    };

    std::shared_ptr<StoreGuard> guard = std::make_shared<StoreGuard>();
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* bus = nullptr;
    ESourceRegistry* registry = nullptr;
    std::map<QString, std::unique_ptr<Source>> sources;

    // The guard is emptied first, so an answer or timer that runs later finds no store and just
    // frees what it was handed. The sources go before the registry and the bus they came from.
    ~Private() {
        guard->store = nullptr;
        g_cancellable_cancel(cancellable);
        sources.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, guard.get());
            g_object_unref(registry);
        }
        if (bus) g_object_unref(bus);
        g_object_unref(cancellable);
    }

    // The calendars in the store's order: by title, then UID.
    std::vector<Source*> ordered() const {
        // The UID breaks ties between equal titles, so the order is the same on each call and
        // merged events do not change places between reads.
        std::vector<Source*> list;
        for (const auto& [uid, source] : sources) list.push_back(source.get());
        std::stable_sort(list.begin(), list.end(), [](const Source* a, const Source* b) {
            const int byName = QString::localeAwareCompare(a->name, b->name);
            return byName != 0 ? byName < 0 : a->uid < b->uid;
        });
        return list;
    }
};

namespace {

using EdsStorePrivate = EdsCalendarStore::Private;

// Used for a new calendar and again when the registry reports a change. The colour is cleared
// first, so one that was removed or is no longer a valid colour does not linger from the earlier
// description.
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

// Called by libecal for each occurrence; returning FALSE ends the enumeration. The cap is tested
// before appending, so a calendar with exactly kMaxOccurrences is complete, and only one more
// occurrence marks the read as truncated.
gboolean edsOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                       GError**) {
    auto* read = static_cast<EdsStorePrivate::Read*>(data);
    if (read->events.size() >= EdsCalendarStore::kMaxOccurrences) {
        read->truncated = true;
        return FALSE;
    }
    read->events.append(read->mapper.occurrence(component, start, end));
    return TRUE;
}

}  // namespace

EdsCalendarStore::EdsCalendarStore(Clock& clock, Reporter report, QObject* parent)
    : CalendarStore(parent), m_clock(clock), m_report(std::move(report)), d(std::make_unique<Private>()) {
    d->guard->store = this;
}

EdsCalendarStore::~EdsCalendarStore() = default;

void EdsCalendarStore::start() {
    const auto* dispatcher = QAbstractEventDispatcher::instance();
    // GLib delivers its asynchronous answers through its own main context, which Qt runs only
    // under this dispatcher; with another one no callback below would ever fire. inherits() also
    // accepts the subclasses that platform plugins use.
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib")) {
        m_report(QStringLiteral("calendar: no calendar service here (Qt's event loop is not GLib's)"));
        setStatus(CalendarAuthorization::restricted);
        return;
    }
    // The callback takes ownership of this and frees it on each path. It holds the guard rather
    // than the store, because the answer may come after the store is destroyed.
    auto* pending = new Private::Pending{d->guard, {}};
    g_bus_get(
        G_BUS_TYPE_SESSION, d->cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Private::Pending> pending(static_cast<Private::Pending*>(data));
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_finish(result, &error);
            EdsCalendarStore* self = pending->guard->store;
            if (!self) {
                if (bus) g_object_unref(bus);
                g_clear_error(&error);
                return;
            }
            if (!bus) {
                // Once the deadline below has reported and answered, a late failure adds no second
                // report. The same test guards the registry's failure.
                if (self->m_status == CalendarAuthorization::notDetermined)
                    self->m_report(QStringLiteral("calendar: no calendar service here (no session bus) — ") +
                                   edsErrorText(error));
                g_clear_error(&error);
                self->setStatus(CalendarAuthorization::restricted);
                return;
            }
            // libecal shares GLib's session connection; a bus that goes away
            // must not end the program with it.
            g_dbus_connection_set_exit_on_close(bus, FALSE);
            // The reference from g_bus_get_finish is kept here until the store is destroyed.
            self->d->bus = bus;
            auto* next = new Private::Pending{self->d->guard, {}};
            e_source_registry_new(
                self->d->cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<Private::Pending> pending(static_cast<Private::Pending*>(data));
                    GError* error = nullptr;
                    ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
                    EdsCalendarStore* self = pending->guard->store;
                    if (!self) {
                        if (registry) g_object_unref(registry);
                        g_clear_error(&error);
                        return;
                    }
                    if (!registry) {
                        if (self->m_status == CalendarAuthorization::notDetermined)
                            self->m_report(
                                QStringLiteral("calendar: no calendar service here (Evolution Data Server) — ") +
                                edsErrorText(error));
                        g_clear_error(&error);
                        self->setStatus(CalendarAuthorization::restricted);
                        return;
                    }
                    if (self->m_status != CalendarAuthorization::notDetermined) {
                        // Too late: the deadline has already answered.
                        g_object_unref(registry);
                        return;
                    }
                    self->d->registry = registry;
                    self->watchRegistry();
                },
                next);
        },
        pending);
    // A registry that never answers leaves the calendar without access rather than waiting forever.
    m_clock.after(kDeadlineSeconds, [guard = d->guard] {
        EdsCalendarStore* self = guard->store;
        if (!self || self->m_status != CalendarAuthorization::notDetermined) return;
        self->m_report(QStringLiteral("calendar: no calendar service here (Evolution Data Server did not answer)"));
        self->setStatus(CalendarAuthorization::restricted);
    });
}

// Runs once, when the registry has arrived in time. Handlers are connected before the first
// listing, so no change can slip in between.
void EdsCalendarStore::watchRegistry() {
    ESourceRegistry* registry = d->registry;
    // Every kind of change to the list of calendars, or to one of them.
    const auto resync = +[](ESourceRegistry*, ESource* source, gpointer data) {
        EdsCalendarStore* self = static_cast<Private::StoreGuard*>(data)->store;
        // The registry also announces address books, mail accounts and other sources; those
        // without a calendar extension cause no work.
        if (!self || !e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR)) return;
        self->syncSources(QString::fromUtf8(e_source_get_uid(source)));
    };
    for (const char* signal : {"source-added", "source-removed", "source-enabled", "source-disabled", "source-changed"})
        g_signal_connect(registry, signal, G_CALLBACK(resync), d->guard.get());
    // Waiting callers are answered before any calendar is known. If one asks for events inside its
    // answer, its span has nothing to wait for and loads empty; the re-read after each calendar
    // connects fills it.
    setStatus(CalendarAuthorization::fullAccess);
    syncSources({});
    // The registry's answer opens the calendars: the readers read again.
    emit changed();
}

// Brings the known calendars in line with the registry's enabled ones: new ones are connected,
// missing or disabled ones dropped, and the one named by changedUid is described again. An empty
// UID only adds and drops.
void EdsCalendarStore::syncSources(const QString& changedUid) {
    GList* enabled = e_source_registry_list_enabled(d->registry, E_SOURCE_EXTENSION_CALENDAR);
    QSet<QString> present;
    bool dropped = false;
    for (GList* item = enabled; item; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        present.insert(uid);
        auto found = d->sources.find(uid);
        if (found == d->sources.end()) {
            auto entry = std::make_unique<Private::Source>();
            entry->store = this;
            entry->uid = uid;
            // The list's own references are released after the loop, so the entry needs one of its
            // own.
            entry->source = E_SOURCE(g_object_ref(source));
            edsDescribe(*entry, source);
            d->sources.emplace(uid, std::move(entry));
            connectSource(uid);
            continue;
        }
        Private::Source& entry = *found->second;
        if (uid != changedUid) continue;
        edsDescribe(entry, source);
        // A changed calendar is tried again, whatever failed before.
        if (entry.failed) {
            entry.failed = false;
            entry.truncatedLogged = false;
            entry.dropClient();
            connectSource(uid);
        } else {
            // Title and colour may have changed. The title decides the order of events, and the
            // colour is given to the mapper at each read, so cached events must be read again.
            scheduleReread();
        }
    }
    g_list_free_full(enabled, g_object_unref);
    for (auto it = d->sources.begin(); it != d->sources.end();) {
        if (present.contains(it->first)) {
            ++it;
            continue;
        }
        // Copied, because erasing the entry destroys the key that the iterator refers to.
        const QString uid = it->first;
        it = d->sources.erase(it);
        forget(uid);
        dropped = true;
    }
    // One notice covers all the calendars dropped in this pass.
    if (dropped) settle(true);
}

// Opens a calendar in two asynchronous steps, first the client and then its view. The calendar
// counts as connecting until the view has started, and a failure in either step ends in
// sourceFailed().
void EdsCalendarStore::connectSource(const QString& uid) {
    auto found = d->sources.find(uid);
    if (found == d->sources.end()) return;
    Private::Source& entry = *found->second;
    // Ends an earlier attempt and anything else still running for this calendar. A new cancellable
    // is needed, since a cancelled one would stop the new calls at once.
    if (entry.cancellable) {
        g_cancellable_cancel(entry.cancellable);
        g_object_unref(entry.cancellable);
    }
    entry.cancellable = g_cancellable_new();
    entry.connecting = true;
    auto* pending = new Private::Pending{d->guard, uid};
    // Not waiting for the calendar's account to connect: libecal would hold
    // the answer for up to that long (and does, now and then, even for a
    // local calendar), while what the calendar keeps can be read at once;
    // what its account brings later comes through the change notices.
    e_cal_client_connect(
        entry.source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, kNoConnectionWait, entry.cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Private::Pending> pending(static_cast<Private::Pending*>(data));
            GError* error = nullptr;
            EClient* client = e_cal_client_connect_finish(result, &error);
            EdsCalendarStore* self = pending->guard->store;
            auto found = self ? self->d->sources.find(pending->source) : decltype(self->d->sources.end()){};
            if (!self || found == self->d->sources.end() || edsCancelled(error)) {
                if (client) g_object_unref(client);
                g_clear_error(&error);
                return;
            }
            Private::Source& entry = *found->second;
            if (!client) {
                self->sourceFailed(entry.uid, QStringLiteral("could not be opened — ") + edsErrorText(error));
                g_clear_error(&error);
                return;
            }
            // Takes over the reference from the finish call; dropClient() releases it.
            entry.client = E_CAL_CLIENT(client);
            g_signal_connect(client, "backend-died", G_CALLBACK(+[](EClient*, gpointer data) {
                                 auto* died = static_cast<Private::Source*>(data);
                                 // Off the signal: dropping the client inside its own signal is not safe.
                                 died->store->m_clock.onMain([guard = died->store->d->guard, uid = died->uid] {
                                     if (guard->store)
                                         guard->store->sourceFailed(uid, QStringLiteral("stopped answering"));
                                 });
                             }),
                             &entry);
            // Change notices only: the view sends nothing of what is already there.
            auto* next = new Private::Pending{self->d->guard, entry.uid};
            // The query "#t" is true for every object, so the view watches the whole calendar.
            e_cal_client_get_view(
                entry.client, "#t", entry.cancellable,
                [](GObject* object, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<Private::Pending> pending(static_cast<Private::Pending*>(data));
                    ECalClientView* view = nullptr;
                    GError* error = nullptr;
                    const gboolean made = e_cal_client_get_view_finish(E_CAL_CLIENT(object), result, &view, &error);
                    EdsCalendarStore* self = pending->guard->store;
                    auto found = self ? self->d->sources.find(pending->source) : decltype(self->d->sources.end()){};
                    // Besides the earlier tests, the client must still be the one that was asked.
                    // If the calendar has been reconnected meanwhile, this view belongs to the old
                    // client and its notices must not be tied to the new one.
                    if (!self || found == self->d->sources.end() || edsCancelled(error) ||
                        found->second->client != E_CAL_CLIENT(object)) {
                        if (view) g_object_unref(view);
                        g_clear_error(&error);
                        return;
                    }
                    Private::Source& entry = *found->second;
                    if (!made || !view) {
                        self->sourceFailed(entry.uid,
                                           QStringLiteral("gives no change notices — ") + edsErrorText(error));
                        g_clear_error(&error);
                        return;
                    }
                    // Stored before the start is attempted, so that sourceFailed() can disconnect
                    // and release it if starting fails.
                    entry.view = view;
                    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
                    const auto noticed = +[](ECalClientView*, gpointer, gpointer data) {
                        static_cast<Private::Source*>(data)->store->scheduleReread();
                    };
                    for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
                        g_signal_connect(view, signal, G_CALLBACK(noticed), &entry);
                    e_cal_client_view_start(view, &error);
                    if (error) {
                        self->sourceFailed(entry.uid,
                                           QStringLiteral("gives no change notices — ") + edsErrorText(error));
                        g_clear_error(&error);
                        return;
                    }
                    // The re-read is scheduled in the same step that ends connecting, so
                    // isSettled() does not turn true between the two. It also picks up what
                    // changed between opening the client and starting the view.
                    entry.connecting = false;
                    self->scheduleReread();
                },
                next);
        },
        pending);
    // Covers both steps of the connection. A new attempt replaces the cancellable, so a different
    // pointer means this deadline belongs to an earlier attempt; a finished or failed attempt is
    // no longer connecting.
    m_clock.after(kDeadlineSeconds + 1, [guard = d->guard, uid, cancellable = entry.cancellable] {
        EdsCalendarStore* self = guard->store;
        if (!self) return;
        auto found = self->d->sources.find(uid);
        if (found == self->d->sources.end() || found->second->cancellable != cancellable || !found->second->connecting)
            return;
        self->sourceFailed(uid, QStringLiteral("did not answer"));
    });
}

// Takes a calendar out of use after a failed connection, a dead backend or an unanswered read. Its
// events leave every cached span, and spans that waited for it stop waiting, so one bad calendar
// cannot hold back the others. Further failures while it is already marked are not reported.
void EdsCalendarStore::sourceFailed(const QString& uid, const QString& why) {
    auto found = d->sources.find(uid);
    if (found == d->sources.end()) return;
    Private::Source& entry = *found->second;
    if (!entry.failed)
        m_report(QStringLiteral("calendar: \u201c") + entry.name + QStringLiteral("\u201d ") + why +
                 QStringLiteral("; skipped until it changes"));
    entry.failed = true;
    entry.connecting = false;
    if (entry.cancellable) g_cancellable_cancel(entry.cancellable);
    entry.dropClient();
    forget(uid);
    settle(true);
}

void EdsCalendarStore::setStatus(CalendarAuthorization status) {
    m_status = status;
    std::vector<AccessAnswer> waiting;
    // The list is emptied before any answer runs, so each is called once even if it asks for
    // access again from inside.
    waiting.swap(m_waiting);
    const bool granted = status == CalendarAuthorization::fullAccess;
    for (auto& answer : waiting)
        if (answer) answer(granted, std::nullopt);
}

// Before the outcome is known, the answer is queued for setStatus(), which the deadline in start()
// brings about at the latest.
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

// Only asks the backends to fetch and returns at once. New events arrive as view notices and reach
// readers through the usual delayed re-read.
void EdsCalendarStore::refreshSourcesIfNecessary() {
    for (const auto& [uid, entry] : d->sources) {
        if (!entry->readable() || !e_client_check_refresh_supported(E_CLIENT(entry->client))) continue;
        e_client_refresh(
            E_CLIENT(entry->client), entry->cancellable,
            [](GObject* object, GAsyncResult* result, gpointer) {
                // What changed comes back through the view; a failed refresh changes nothing.
                e_client_refresh_finish(E_CLIENT(object), result, nullptr);
            },
            nullptr);
    }
}

// Never waits for the service. An invalid, empty or reversed range gives no events and starts no
// read, and neither does a store without full access.
QList<CalendarStoreEvent> EdsCalendarStore::events(const QDateTime& start, const QDateTime& end) const {
    QList<CalendarStoreEvent> overlapping;
    if (m_status != CalendarAuthorization::fullAccess || !start.isValid() || !end.isValid() || !(start < end))
        return overlapping;
    const qint64 from = start.toMSecsSinceEpoch();
    const qint64 to = end.toMSecsSinceEpoch();
    Span* found = nullptr;
    // Any cached span that covers the whole request will do, even if it is wider; the last match
    // in the list is taken.
    for (const auto& span : m_spans)
        if (span->from.toMSecsSinceEpoch() <= from && to <= span->to.toMSecsSinceEpoch()) found = span.get();
    if (!found) {
        // Whole local days, and two more at the end: a span that starts now
        // keeps being found for a day or more as now moves on.
        auto span = std::make_unique<Span>();
        // A request from Monday 10:00 to Tuesday 10:00 caches Monday 00:00 to Thursday 00:00. The
        // same request moved on by one day ends on Wednesday 10:00 and is still covered, so it
        // needs no new read.
        span->serial = ++m_serials;
        span->from = start.toLocalTime().date().startOfDay();
        span->to = end.toLocalTime().date().addDays(2).startOfDay();
        found = span.get();
        m_spans.push_back(std::move(span));
        if (int(m_spans.size()) > kMaxSpans) {
            // The new span is left out of the search, because its use count is set only further
            // down and it could be picked as the oldest. Erasing moves the owning pointers, not
            // the spans, so the pointer to the new one stays valid.
            auto oldest = std::min_element(m_spans.begin(), m_spans.end() - 1,
                                           [](const auto& a, const auto& b) { return a->used < b->used; });
            m_spans.erase(oldest);
        }
        read(*found);
    }
    found->used = ++m_uses;
    // The first read is still under way; changed() tells the caller when to ask again. During a
    // later re-read the span stays loaded and keeps serving its previous events.
    if (!found->loaded) return overlapping;
    for (const auto& event : found->events) {
        // For a request from 9:00 to 10:00, an event from 8:00 to 9:00 is out, an instant event at
        // 9:00 is in, and one starting at 10:00 is out.
        const qint64 eventStart = event.start.toMSecsSinceEpoch();
        const qint64 eventEnd = event.end.toMSecsSinceEpoch();
        // An instant event (start = end) overlaps when it lies inside the span.
        if (eventStart < to && (eventEnd > from || (eventEnd == eventStart && eventStart >= from)))
            overlapping.append(event);
    }
    return overlapping;
}

// Asks each readable calendar for its occurrences in the span and notes whom it waits for. The old
// events stay until the last answer is in and merge() replaces them.
void EdsCalendarStore::read(Span& span) const {
    // Makes answers and deadlines of an earlier read stale: if generation 3 answers after
    // generation 4 has begun, answered() ignores it.
    ++span.generation;
    span.waiting.clear();
    const time_t from = time_t(span.from.toSecsSinceEpoch());
    const time_t to = time_t(span.to.toSecsSinceEpoch());
    for (Private::Source* entry : d->ordered()) {
        if (!entry->readable()) continue;
        span.waiting.insert(entry->uid);
        auto* read = new Private::Read(d->guard, span.serial, span.generation, entry->uid, entry->calendar);
        e_cal_client_generate_instances(
            entry->client, from, to, entry->cancellable, edsOccurrence, read, [](gpointer data) {
                // Possibly on libecal's worker: the answer is handed to the main loop.
                g_idle_add(
                    [](gpointer data) -> gboolean {
                        std::unique_ptr<Private::Read> read(static_cast<Private::Read*>(data));
                        if (EdsCalendarStore* self = read->guard->store) {
                            // The count must be taken before the next call moves the events out.
                            if (read->truncated) self->occurrencesCapped(read->source, read->events.size());
                            self->answered(read->serial, read->generation, read->source, std::move(read->events));
                        }
                        return G_SOURCE_REMOVE;
                    },
                    data);
            });
        m_clock.after(
            kDeadlineSeconds, [guard = d->guard, serial = span.serial, generation = span.generation, uid = entry->uid] {
                EdsCalendarStore* self = guard->store;
                if (!self) return;
                for (const auto& span : self->m_spans)
                    if (span->serial == serial && span->generation == generation && span->waiting.contains(uid))
                        self->sourceFailed(uid, QStringLiteral("did not answer"));
            });
    }
    // Nothing to wait for: read at once (empty), with no notice to give.
    if (span.waiting.isEmpty()) {
        // Earlier results are cleared as well, so a span whose calendars have all gone does not
        // keep showing their events.
        span.bySource.clear();
        span.events.clear();
        span.loaded = true;
    }
}

// Reported once per calendar rather than for each span and re-read, until the calendar fails and
// is then tried again.
void EdsCalendarStore::occurrencesCapped(const QString& uid, qsizetype kept) {
    auto found = d->sources.find(uid);
    if (found == d->sources.end() || found->second->truncatedLogged) return;
    found->second->truncatedLogged = true;
    m_report(QStringLiteral("calendar: \u201c") + found->second->name + QStringLiteral("\u201d has more than ") +
             QString::number(kept) + QStringLiteral(" events in a span; the rest are left out"));
}

// Takes one calendar's result on the main thread. An answer is used only if its span is still
// cached, the read is the current one and the calendar is still waited for; a read that was
// evicted, repeated or given up falls through without effect.
void EdsCalendarStore::answered(quint64 serial, int generation, const QString& source,
                                QList<CalendarStoreEvent> events) {
    for (const auto& span : m_spans) {
        if (span->serial != serial || span->generation != generation || !span->waiting.remove(source)) continue;
        span->bySource.insert(source, std::move(events));
        // Merging waits for the last calendar, so readers do not see a span that fills up piece by
        // piece.
        if (span->waiting.isEmpty()) {
            merge(*span);
            m_noticeOwed = true;
        }
        settle(false);
        // The loop must not go on after settle(): a receiver of changed() may call events(), which
        // can add to or erase from the list of spans.
        return;
    }
}

// Rebuilds the sorted event list of a span from the results kept per calendar, and marks it
// loaded.
void EdsCalendarStore::merge(Span& span) {
    // Readable calendars only, in the store's order; a calendar that failed
    // while others answered is left out.
    QHash<QString, int> rank;
    int next = 0;
    for (Private::Source* entry : d->ordered())
        if (entry->readable()) rank.insert(entry->uid, next++);
    for (auto it = span.bySource.begin(); it != span.bySource.end();) {
        if (rank.contains(it.key()))
            ++it;
        else
            it = span.bySource.erase(it);
    }
    struct Keyed {
        qint64 start;
        int calendar;
        qint64 end;
        // Points into the results per calendar, which must stay unchanged until the events have
        // been copied in sorted order.
        const CalendarStoreEvent* event;
    };
    std::vector<Keyed> keyed;
    for (auto it = span.bySource.cbegin(); it != span.bySource.cend(); ++it)
        for (const auto& event : it.value())
            keyed.push_back(
                {event.start.toMSecsSinceEpoch(), rank.value(it.key()), event.end.toMSecsSinceEpoch(), &event});
    // Start comes first, then the calendar's rank, end and ID. Of two events at 9:00, one ending
    // at 11:00 in the calendar ranked 0 precedes one ending at 10:00 in the calendar ranked 1.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.calendar != b.calendar) return a.calendar < b.calendar;
        if (a.end != b.end) return a.end < b.end;
        return a.event->id < b.event->id;
    });
    QList<CalendarStoreEvent> events;
    events.reserve(qsizetype(keyed.size()));
    for (const auto& k : keyed) events.append(*k.event);
    span.events = std::move(events);
    span.loaded = true;
}

// Removes a calendar's results and stops waiting for it. A span is merged again if it held such
// results or was waiting for this calendar alone. No notice is given here; the callers follow with
// settle(true).
void EdsCalendarStore::forget(const QString& source) {
    for (const auto& span : m_spans) {
        const bool waited = span->waiting.remove(source);
        if (span->bySource.remove(source) > 0 || (waited && span->waiting.isEmpty())) merge(*span);
    }
}

// Gathers a burst of notices into one re-read. The first starts the timer and later ones do not
// restart it, so a steady stream of changes cannot put the re-read off forever.
void EdsCalendarStore::scheduleReread() {
    if (m_rereadPending) return;
    m_rereadPending = true;
    m_clock.after(kQuietSeconds, [guard = d->guard] {
        if (EdsCalendarStore* self = guard->store) {
            // Cleared before reading, so a change noticed from here on schedules another re-read.
            self->m_rereadPending = false;
            self->readAll();
        }
    });
}

// Starts a new generation of every cached span. The notice is owed even if no calendar is
// readable, in which case settle() gives it at once.
void EdsCalendarStore::readAll() {
    for (const auto& span : m_spans) read(*span);
    m_noticeOwed = true;
    settle(false);
}

// Holds back changed() until no span is waiting, so readers refresh once. If two spans wait for
// two calendars each, the notice comes after the fourth answer, or sooner if failed calendars are
// given up.
void EdsCalendarStore::settle(bool changedNow) {
    if (changedNow) m_noticeOwed = true;
    if (!m_noticeOwed || !readsAnswered()) return;
    // Cleared before the signal, because a receiver may cause a new notice to be owed, and
    // clearing afterwards would lose it.
    m_noticeOwed = false;
    emit changed();
}

bool EdsCalendarStore::readsAnswered() const {
    return std::all_of(m_spans.begin(), m_spans.end(), [](const auto& span) { return span->waiting.isEmpty(); });
}

// True when no timer, read or connection is outstanding that would still change the events.
// Connecting calendars count, because each schedules a re-read when it succeeds.
bool EdsCalendarStore::isSettled() const {
    if (m_rereadPending || !readsAnswered()) return false;
    return std::none_of(d->sources.begin(), d->sources.end(),
                        [](const auto& entry) { return entry.second->connecting; });
}
