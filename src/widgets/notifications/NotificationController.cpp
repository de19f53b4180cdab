#include "widgets/notifications/NotificationController.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "platform/stores/NotificationDatabase.h"
#include "platform/workspace/Workspace.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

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
    endWatch();
    m_store->interrupt();
}

void NotificationController::start() {
    m_timer.cancel();
    m_waiting = false;
    m_started = true;
    noteReadable(m_database.isReadable());
    refresh();
    // Where no database can ever appear, that one read (it tells the card
    // what to say) is all: polling would only wake an idle program.
    if (!m_database.mayAppear()) return;
    m_watched = m_database.watch([self = QPointer(this)] {
        if (self) self->noticed();
    });
    m_beatStart = m_clock.monotonic();
    // A cancelled timer never fires again, so a stopped poll makes no read.
    m_timer = m_clock.every(kPollSeconds, [self = QPointer(this)] {
        if (self) self->refresh();
    });
}

void NotificationController::noticed() {
    ++m_notices;
    if (!m_waiting || !m_started) return;
    m_waiting = false;
    // The next read falls where the beat would have put it, so a store that
    // comes and goes is read at the moments it always was.
    const double into = std::fmod(std::max(0.0, m_clock.monotonic() - m_beatStart), kPollSeconds);
    m_timer = m_clock.after(kPollSeconds - into, [self = QPointer(this)] {
        if (!self) return;
        self->m_timer = self->m_clock.every(kPollSeconds, [self] {
            if (self) self->refresh();
        });
        self->refresh();
    });
}

void NotificationController::endWatch() {
    if (m_watched) m_database.watch({});
    m_watched = false;
}

bool NotificationController::enable() {
    Settings::notificationsWidget.write(m_defaults, true);
    const bool readable = m_database.isReadable();
    if (!readable) {
        ScanLog::write(QStringLiteral("notifications: store unreadable — needs Full Disk Access"));
        m_workspace.open(QUrl(QString::fromLatin1(kFullDiskAccessLink)));
    }
    start();
    return readable;
}

void NotificationController::stop() {
    m_timer.cancel();
    m_timer = {};
    m_waiting = false;
    endWatch();
    m_started = false;
    ++m_generation;
    if (m_reading) m_store->interrupt();
    m_model.setNotifications({});
}

void NotificationController::refresh() {
    if (m_reading) return;
    m_reading = true;
    Clock* clock = &m_clock;
    m_clock.inBackground(
        [clock, store = m_store, self = QPointer(this), generation = m_generation, notices = m_notices] {
            const bool present = QFileInfo::exists(store->path());
            const bool readable = store->isReadable();
            auto notes = store->read(kLimit);
            clock->onMain([self, generation, notices, present, readable, notes = std::move(notes)] {
                if (self) self->finished(generation, notices, present, readable, notes);
            });
        });
}

void NotificationController::finished(quint64 generation, quint64 notices, bool present, bool readable,
                                      const std::optional<QList<IslandNotification>>& notes) {
    m_reading = false;
    if (generation != m_generation) {
        // Begun before a stop; a start since then found it running and waits for this read.
        if (m_started) refresh();
        return;
    }
    if (notes) publish(readable, *notes);
    // No file, and the database will say when there is one: reading again
    // every 5 seconds would find the same nothing and only wake an idle
    // program. Not when it spoke since this read began (the file may be
    // there now), nor while the file is there but unreadable (access may
    // come at any moment, with no notice).
    if (!present && m_watched && notices == m_notices && isPolling()) {
        m_timer.cancel();
        m_timer = {};
        m_waiting = true;
    }
}

void NotificationController::publish(bool readable, const QList<IslandNotification>& notes) {
    noteReadable(readable);
    const qsizetype count = notes.size();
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
    if (const auto found = m_icons.constFind(*location); found != m_icons.cend()) return *found;
    const QImage image = m_workspace.icon(*location);
    if (image.isNull()) return image;
    if (m_icons.size() >= kIconLimit) m_icons.clear();
    m_icons.insert(*location, image);
    return image;
}

QJsonArray NotificationController::describe(const QList<IslandNotification>& notes, const QDateTime& now) {
    QJsonArray listed;
    for (const auto& note : notes)
        listed.append(QJsonObject{
            {"id", note.id}, {"app", note.app}, {"title", note.title}, {"body", note.body}, {"age", note.age(now)}});
    return listed;
}
