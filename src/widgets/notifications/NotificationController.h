#pragma once

#include "model/widgets/NotificationsControl.h"
#include "platform/Clock.h"
#include "widgets/notifications/NotificationStore.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QObject>

#include <memory>
#include <optional>

class IslandModel;
class NotificationDatabase;
class UserDefaults;
class Workspace;

// Mirrors Notification Centre while the notifications widget is on: reads
// the twelve newest notifications at start and then every 5 seconds, off
// the main thread (while there is no database file and the database can say
// when one is written, the reads rest until it does, then go on at the
// same 5-second beat), hides those from before the last "Clear all"
// ("notificationsClearedAt") and hands the model the rest, only when they
// changed. One read runs at a time: a poll falling due while the last read
// runs is skipped, and a read given up at the store's deadline publishes
// nothing. Stopping or destroying it interrupts the read in flight, so
// quitting never waits on the store. The card's buttons call it. Main
// thread only.
class NotificationController : public QObject, public NotificationsControl {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Workspace& workspace;
        const NotificationDatabase& database;
        // Where each read copies the store.
        QString temporaryFolder = QDir::tempPath();
    };

    NotificationController(IslandModel& model, Services services, QObject* parent = nullptr);
    ~NotificationController() override;

    IslandModel& model() const { return m_model; }
    const NotificationStore& store() const { return *m_store; }

    // Reads now and then every 5 seconds, replacing a running poll.
    void start();
    // Stores "notificationsWidget" = true and starts; answers whether the
    // store is readable. When it is not, logs so and opens the Full Disk
    // Access pane of System Settings first; the poll runs anyway.
    bool enable();
    // Ends the poll and empties the model's list. Reads still in flight are
    // interrupted and publish nothing.
    void stop();

    bool isPolling() const { return m_timer.isValid() && !m_timer.isCancelled(); }
    // Whether the reads rest until the database says it was written.
    bool isWaitingForStore() const { return m_waiting; }
    // Whether a read is in flight.
    bool isReading() const { return m_reading; }

    void clear() override;
    void open(const IslandNotification& note) override;
    QImage icon(const QString& bundleID) const override;

    // The notes as a scenario's state line lists them: id, app, title, body and age.
    static QJsonArray describe(const QList<IslandNotification>& notes, const QDateTime& now);

    static constexpr int kLimit = 12;
    static constexpr double kPollSeconds = 5;
    static constexpr const char* kFullDiskAccessLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

private:
    // One read in a background task, unless one runs; its result comes back to finished().
    void refresh();
    void finished(quint64 generation, quint64 notices, bool present, bool readable,
                  const std::optional<QList<IslandNotification>>& notes);
    // The database says it was written: reads resume on their beat.
    void noticed();
    void endWatch();
    void publish(bool readable, const QList<IslandNotification>& notes);
    void noteReadable(bool readable);

    IslandModel& m_model;
    Clock& m_clock;
    UserDefaults& m_defaults;
    Workspace& m_workspace;
    const NotificationDatabase& m_database;
    // Shared with the reads in flight, which may outlast a stop.
    std::shared_ptr<const NotificationStore> m_store;
    TimerHandle m_timer;
    // The row count last logged; kept across stop and start.
    std::optional<qsizetype> m_reported;
    // Moved on by stop(): a read begun before it publishes nothing.
    quint64 m_generation = 0;
    bool m_reading = false;
    // Between start() and stop(): a read thrown away by a stop is then made again.
    bool m_started = false;
    // Whether the database tells of writes; its notices so far, so that a
    // read that began before the last one does not send the reads to rest.
    bool m_watched = false;
    quint64 m_notices = 0;
    bool m_waiting = false;
    // When the 5-second beat started (monotonic seconds): resumed reads keep it.
    double m_beatStart = 0;
    // Icons by application location: drawing one asks the icon theme, too slow for every paint.
    // Only found icons are kept, so an application installed later shows up on the next paint.
    mutable QHash<QString, QImage> m_icons;
    static constexpr qsizetype kIconLimit = 64;
};
