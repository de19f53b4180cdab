/*
 * Keeps the model's notifications in step with the notification database. start reads at once and
 * then by a repeating timer; refresh does each read in the background and returns to the main
 * thread, where finished decides whether the result still counts and publish filters it into the
 * model. m_reading allows one read at a time, and m_generation, raised by stop, marks earlier
 * reads as stale. The remaining methods open a note's application, look up its icon and list notes
 * as JSON.
 */
#include "widgets/NotificationController.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/NotificationDatabase.h"
#include "platform/Workspace.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrl>

NotificationController::NotificationController(IslandModel& model, Services services, QObject* parent)
    : QObject(parent),
      m_model(model),
      m_clock(services.clock),
      m_defaults(services.defaults),
      m_workspace(services.workspace),
      m_database(services.database),
      m_store(std::make_shared<const NotificationStore>(
          NotificationStore::Services{services.database, services.workspace, services.temporaryFolder})) {}

NotificationController::~NotificationController() {
    m_timer.cancel();
    // A background read shares ownership of the store, so it can outlast this object; interrupting
    // asks it to end early.
    m_store->interrupt();
}

void NotificationController::start() {
    // A repeated start replaces the timer, so two polls never run side by side.
    m_timer.cancel();
    m_started = true;
    noteReadable(m_database.isReadable());
    refresh();
    // Where no database can ever appear, that one read (it tells the card
    // what to say) is all: polling would only wake an idle program.
    if (!m_database.mayAppear()) return;
    // A cancelled timer never fires again, so a stopped poll makes no read.
    m_timer = m_clock.every(kPollSeconds, [self = QPointer(this)] {
        if (self) self->refresh();
    });
}

bool NotificationController::enable() {
    Settings::notificationsWidget.write(m_defaults, true);
    const bool readable = m_database.isReadable();
    if (!readable) {
        ScanLog::write(QStringLiteral("notifications: store unreadable — needs Full Disk Access"));
        m_workspace.open(QUrl(QString::fromLatin1(kFullDiskAccessLink)));
    }
    // Starts even when the database is unreadable, so that later polls can notice access being
    // granted. The returned value is the one from before the start.
    start();
    return readable;
}

void NotificationController::stop() {
    m_timer.cancel();
    m_timer = {};
    m_started = false;
    // Makes a read still under way stale, so its result can't refill the list emptied below.
    // m_reading stays set until that read reports back.
    ++m_generation;
    if (m_reading) m_store->interrupt();
    m_model.setNotifications({});
}

void NotificationController::refresh() {
    if (m_reading) return;
    m_reading = true;
    Clock* clock = &m_clock;
    // The background part uses just the captured store and clock, never the controller, which may
    // be destroyed meanwhile; self is tested back on the main thread. The generation is the one at
    // the time of asking.
    m_clock.inBackground([clock, store = m_store, self = QPointer(this), generation = m_generation] {
        const bool readable = store->isReadable();
        auto notes = store->read(kLimit);
        clock->onMain([self, generation, readable, notes = std::move(notes)] {
            if (self) self->finished(generation, readable, notes);
        });
    });
}

void NotificationController::finished(quint64 generation, bool readable,
                                      const std::optional<QList<IslandNotification>>& notes) {
    // Must come before the check below, or the refresh there would return at its own guard.
    // Example: a read begun in generation 3 is overtaken by a stop (4) and a start, whose refresh
    // is turned away; the old result is dropped here and a new read begins in generation 4.
    m_reading = false;
    if (generation != m_generation) {
        // Begun before a stop; a start since then found it running and waits for this read.
        if (m_started) refresh();
        return;
    }
    // A read that gave no list leaves the model's notes and readable state as they were; an empty
    // list is a result and is published.
    if (notes) publish(readable, *notes);
}

void NotificationController::publish(bool readable, const QList<IslandNotification>& notes) {
    noteReadable(readable);
    const qsizetype count = notes.size();
    // Logs when the row count differs from the last one logged, not at every poll. The count is
    // taken before cleared notes are left out.
    if (m_reported != count) {
        m_reported = count;
        ScanLog::write(QStringLiteral("notifications: store %1, %2 rows")
                           .arg(readable ? QStringLiteral("readable") : QStringLiteral("BLOCKED — no Full Disk Access"))
                           .arg(count));
    }
    // A note delivered exactly at the clearing was cleared with it.
    const auto clearedAt = Settings::notificationsClearedAt.value(m_defaults);
    QList<IslandNotification> kept;
    for (const auto& note : notes)
        if (!clearedAt || note.date > *clearedAt) kept.append(note);
    // Polls mostly repeat what is known, so the model is set only when the list differs.
    if (kept != m_model.notifications()) m_model.setNotifications(std::move(kept));
}

void NotificationController::noteReadable(bool readable) {
    if (m_model.notificationStoreReadable() != readable) m_model.setNotificationStoreReadable(readable);
}

void NotificationController::clear() { m_model.clearNotifications(); }

void NotificationController::open(const IslandNotification& note) {
    const auto location = m_workspace.applicationLocation(note.bundleID);
    if (!location) {
        ScanLog::write("notifications: " + LogText::oneLine(note.bundleID) + " is no longer installed");
        return;
    }
    ScanLog::write("notifications: opening " + LogText::oneLine(note.app));
    m_workspace.openApplication(*location);
}

QImage NotificationController::icon(const QString& bundleID) const {
    const auto location = m_workspace.applicationLocation(bundleID);
    if (!location) return {};
    // Icons are kept by application location, which is looked up afresh on each call, so an
    // application that has moved gets a new entry.
    if (const auto found = m_icons.constFind(*location); found != m_icons.cend()) return *found;
    const QImage image = m_workspace.icon(*location);
    // A null image isn't kept, so the next call asks again. A full table is emptied whole before
    // the insertion, which keeps it within kIconLimit.
    if (image.isNull()) return image;
    if (m_icons.size() >= kIconLimit) m_icons.clear();
    m_icons.insert(*location, image);
    return image;
}

QJsonArray NotificationController::describe(const QList<IslandNotification>& notes, const QDateTime& now) {
    QJsonArray listed;
    // Keeps the order of the notes and measures each age against the same moment, now.
    for (const auto& note : notes)
        listed.append(QJsonObject{
            {"id", note.id}, {"app", note.app}, {"title", note.title}, {"body", note.body}, {"age", note.age(now)}});
    return listed;
}
