#pragma once

#include "model/widgets/IslandNotification.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

class NotificationDatabase;
struct sqlite3;
class UserDefaults;
class Workspace;

// Reads the newest notifications out of Notification Centre's database
// without ever opening the live file: each read copies "db" with its "-wal"
// and "-shm" into a fresh folder of the temporary directory that only this
// user may enter, opens the copy read-only, runs one query, decodes each
// record's property list and removes the folder again. Reads may overlap and
// may come from any thread; each works in its own folder and connection.
// A poll of a store that did not change copies nothing: when "db", "-wal"
// and "-shm" have the size and modification time they had before the last
// read that finished (and had not just been written then), that read's
// notes are given again.
//
// The files are put there by another program, so a read is bounded: only
// regular files of at most kMostFileBytes are copied (a FIFO or a device is
// refused, never waited on), and the query is given up once it has run for
// the deadline (a view that never ends would hold the thread for good).
class NotificationStore {
public:
    static constexpr qint64 kMostFileBytes = qint64(64) << 20;
    static constexpr double kQueryDeadline = 2;  // seconds

    struct Services {
        const NotificationDatabase& database;
        // Gives the posting applications' display names.
        const Workspace& workspace;
        // Where each read's copy goes.
        QString temporaryFolder = QDir::tempPath();
        // How long one read's query may run.
        double queryDeadline = kQueryDeadline;
    };

    explicit NotificationStore(Services services);

    // The setting "notificationsWidget"; on when missing or not a Boolean.
    static bool isEnabled(const UserDefaults& defaults);

    // The database file, and whether it can be read now (Full Disk Access).
    QString path() const;
    bool isReadable() const;

    // The newest notifications, at most `limit`, newest first. Never fails:
    // an unreadable store, a failed copy or open, or a database of another
    // shape give an empty list (the last logged once for the store's life);
    // a record that does not decode or has nothing to show is skipped, so
    // the list may be shorter than `limit` though the store holds more.
    QList<IslandNotification> recent(int limit) const;
    // The same, but none for a read that was given up at the deadline or
    // interrupted, which says nothing about what the store holds.
    std::optional<QList<IslandNotification>> read(int limit) const;

    // Ends every read in flight at once: each gives none and logs nothing.
    // Reads begun afterwards run as usual. Any thread; for quitting and
    // stopping without waiting on a query.
    void interrupt() const;

    // The display name of the application with `bundleID`: the installed
    // application's name without ".app", else the identifier's last piece
    // capitalised ("com.example.mailclient" gives "Mailclient").
    QString name(const QString& bundleID) const;

    // One record's property list as a notification; none when it does not
    // decode, has no "req" dictionary or holds no text to show.
    std::optional<IslandNotification> parse(const QByteArray& data, qint64 id, const QString& bundleID,
                                            const QDateTime& date) const;

    // The start of every copy's folder name; an upper-case UUID follows.
    static constexpr const char* kFolderPrefix = "brimvale-notifications-";

private:
    // The folder holding the copied "db", or none (and no folder left) when
    // the folder could not be made or "db" not copied.
    std::optional<QString> copyAside() const;

    // The size and modification time of "db", "-wal" and "-shm" (a missing
    // file as size -1): what tells a store that changed from one that did not.
    struct Stamp {
        std::array<qint64, 6> sizeAndTime{};  // size, then time in ms since 1970, per file
        bool operator==(const Stamp&) const = default;
        qint64 newest() const { return std::max({sizeAndTime[1], sizeAndTime[3], sizeAndTime[5]}); }
    };
    Stamp stamp() const;
    // The notes of the last read that finished, with the store's stamp
    // taken before it copied, and the limit it was asked for.
    struct LastRead {
        Stamp stamp;
        int limit = 0;
        QList<IslandNotification> notes;
    };

    // Lists a read's connection for interrupt(); false, listing nothing, when
    // an interrupt came since the read began (`seen` interrupts before it).
    bool enter(sqlite3* connection, quint64 seen) const;
    void leave(sqlite3* connection) const;
    quint64 interrupts() const;

    const NotificationDatabase& m_database;
    const Workspace& m_workspace;
    QString m_temporaryFolder;
    double m_queryDeadline;
    // Tested and set in one step, so that two failing reads log once.
    mutable std::atomic<bool> m_warned{false};
    mutable std::atomic<bool> m_refusedWarned{false};
    // Set by a read given up at the deadline, cleared by one that finishes:
    // one line for a store that stays slow.
    mutable std::atomic<bool> m_slowWarned{false};
    // The connections of the reads in flight and the interrupts so far; a
    // connection leaves the list before it is closed, so interrupt() never
    // reaches a closed one.
    mutable std::mutex m_liveLock;
    mutable QList<sqlite3*> m_live;
    mutable quint64 m_interrupts = 0;
    mutable std::mutex m_lastReadLock;
    mutable std::optional<LastRead> m_lastRead;
};
