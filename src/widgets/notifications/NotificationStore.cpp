#include "widgets/notifications/NotificationStore.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/files/SafeFile.h"
#include "platform/stores/NotificationDatabase.h"
#include "platform/workspace/Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimeZone>
#include <QUuid>
#include <QtEndian>

#include <plist/plist.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

// How much older than the copy the store's newest file must be for its
// stamp to be trusted at the next poll.
constexpr qint64 kSettledMilliseconds = 1000;

// Removes a read's folder on every way out of the read.
class CopyFolderRemoval {
public:
    explicit CopyFolderRemoval(QString path) : m_path(std::move(path)) {}
    ~CopyFolderRemoval() { QDir(m_path).removeRecursively(); }
    CopyFolderRemoval(const CopyFolderRemoval&) = delete;
    CopyFolderRemoval& operator=(const CopyFolderRemoval&) = delete;

private:
    QString m_path;
};

struct CloseCopyConnection {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeNotesQuery {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
// The deadline of one read's query, asked by SQLite every kProgressSteps
// steps of its machine; past it the query ends as interrupted. It also asks
// whether an interrupt came: SQLite drops an interrupt that arrives before
// the statement starts stepping.
struct QueryDeadline {
    std::chrono::steady_clock::time_point end;
    std::function<bool()> interrupted;
    bool passed = false;
};
constexpr int kProgressSteps = 1000;

int pastDeadline(void* context) {
    auto* deadline = static_cast<QueryDeadline*>(context);
    if (deadline->interrupted()) return 1;
    if (std::chrono::steady_clock::now() < deadline->end) return 0;
    deadline->passed = true;
    return 1;
}

struct FreePlistNode {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};

// The newest records first, by delivery time or else request time. The limit
// is bound, never written into the text.
constexpr const char* kRecentNotesQuery =
    "SELECT record.rec_id, app.identifier, record.data,\n"
    "       COALESCE(record.delivered_date, record.request_date)\n"
    "FROM record JOIN app ON app.app_id = record.app_id\n"
    "ORDER BY 4 DESC LIMIT ?1";

// Seconds since 1 January 2001 UTC, the reference date of the store's dates.
QDateTime storeDate(double seconds) {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.addMSecs(qRound64(seconds * 1000.0));
}

// A text value of a dictionary; empty when missing or not text.
QString plistText(plist_t dictionary, const char* key) {
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    uint64_t length = 0;
    const char* bytes = plist_get_string_ptr(node, &length);
    return bytes ? QString::fromUtf8(bytes, qsizetype(length)) : QString();
}

// The binary decoder follows nesting on the stack, and nesting can be no
// deeper than the list has objects. A notification's record holds a few
// dozen; far more than that is refused before it is decoded.
constexpr qsizetype kMostRecordBytes = 1 << 20;
constexpr quint64 kMostRecordObjects = 4096;

bool decodable(const QByteArray& data) {
    if (data.isEmpty() || data.size() > kMostRecordBytes) return false;
    constexpr qsizetype kTrailer = 32;
    if (!data.startsWith("bplist") || data.size() < 8 + kTrailer) return true;
    const char* trailer = data.constData() + data.size() - kTrailer;
    return qFromBigEndian<quint64>(trailer + 8) <= kMostRecordObjects;
}

QString capitalisedPiece(const QString& piece) {
    QString result = piece.toLower();
    bool wordStart = true;
    for (auto& c : result) {
        if (c.isLetterOrNumber()) {
            if (wordStart) c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

}  // namespace

NotificationStore::NotificationStore(Services services)
    : m_database(services.database),
      m_workspace(services.workspace),
      m_temporaryFolder(std::move(services.temporaryFolder)),
      m_queryDeadline(services.queryDeadline) {}

bool NotificationStore::isEnabled(const UserDefaults& defaults) {
    return Settings::notificationsWidget.read(defaults, true);
}

QString NotificationStore::path() const { return m_database.path(); }

bool NotificationStore::isReadable() const { return m_database.isReadable(); }

std::optional<QString> NotificationStore::copyAside() const {
    const QString name = kFolderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir temporary(m_temporaryFolder);
    // The copies hold every notification of the user: only this user may
    // enter the folder, whoever else shares the temporary directory.
    if (!temporary.mkpath(QStringLiteral(".")) ||
        !temporary.mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    const QString folder = temporary.filePath(name);
    const QString source = m_database.path();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString from = source + QLatin1StringView(suffix);
        const SafeFile::Read file = SafeFile::read(from, kMostFileBytes);
        if (file.status == SafeFile::Read::Status::Missing) continue;
        if (file.status == SafeFile::Read::Status::Unreadable) {
            if (!m_refusedWarned.exchange(true))
                ScanLog::write(QStringLiteral("notifications: store not copied — ") + QFileInfo(from).fileName() +
                               QStringLiteral(" is ") + LogText::oneLine(file.problem));
            QDir(folder).removeRecursively();
            return std::nullopt;
        }
        if (!SafeFile::replace(folder + "/db" + QLatin1StringView(suffix), file.bytes)) {
            QDir(folder).removeRecursively();
            return std::nullopt;
        }
    }
    if (!QFileInfo::exists(folder + "/db")) {
        QDir(folder).removeRecursively();
        return std::nullopt;
    }
    return folder;
}

NotificationStore::Stamp NotificationStore::stamp() const {
    Stamp stamp;
    const QString source = m_database.path();
    std::size_t i = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QFileInfo file(source + QLatin1StringView(suffix));
        const bool there = file.exists();
        stamp.sizeAndTime[i++] = there ? file.size() : -1;
        stamp.sizeAndTime[i++] = there ? file.lastModified().toMSecsSinceEpoch() : 0;
    }
    return stamp;
}

quint64 NotificationStore::interrupts() const {
    std::lock_guard lock(m_liveLock);
    return m_interrupts;
}

bool NotificationStore::enter(sqlite3* connection, quint64 seen) const {
    std::lock_guard lock(m_liveLock);
    if (m_interrupts != seen) return false;
    m_live.append(connection);
    return true;
}

void NotificationStore::leave(sqlite3* connection) const {
    std::lock_guard lock(m_liveLock);
    m_live.removeOne(connection);
}

void NotificationStore::interrupt() const {
    std::lock_guard lock(m_liveLock);
    ++m_interrupts;
    for (sqlite3* connection : std::as_const(m_live)) sqlite3_interrupt(connection);
}

QList<IslandNotification> NotificationStore::recent(int limit) const {
    return read(limit).value_or(QList<IslandNotification>());
}

std::optional<QList<IslandNotification>> NotificationStore::read(int limit) const {
    if (limit <= 0 || !m_database.isReadable()) return QList<IslandNotification>();
    const quint64 seen = interrupts();
    // Taken before the copy: a store that changes while it is copied reads
    // as changed at the next poll.
    const Stamp before = stamp();
    {
        std::lock_guard lock(m_lastReadLock);
        if (m_lastRead && m_lastRead->stamp == before && m_lastRead->limit == limit) return m_lastRead->notes;
    }
    const auto folder = copyAside();
    if (!folder) return QList<IslandNotification>();
    const CopyFolderRemoval removal(*folder);
    // A file's modification time moves in the file system's coarse ticks, so
    // a store written just before its stamp may be written again within the
    // same tick, keeping size and time. Only a stamp older than the copy by
    // a clear margin, on the same clock as the copy's own time, is kept.
    const qint64 copied = QFileInfo(*folder + "/db").lastModified().toMSecsSinceEpoch();
    const bool settled = before.newest() + kSettledMilliseconds < copied;

    sqlite3* rawConnection = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(*folder + "/db").constData(), &rawConnection, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, CloseCopyConnection> connection(rawConnection);
    if (opened != SQLITE_OK) return QList<IslandNotification>();
    if (!enter(connection.get(), seen)) return std::nullopt;
    // Made after the connection, so it leaves the list before it closes.
    const auto leaving = qScopeGuard([this, &connection] { leave(connection.get()); });
    QueryDeadline deadline{
        std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(m_queryDeadline > 0 ? std::min(m_queryDeadline, 3600.0) : 0.0)),
        [this, seen] { return interrupts() != seen; }};
    sqlite3_progress_handler(connection.get(), kProgressSteps, pastDeadline, &deadline);

    sqlite3_stmt* rawQuery = nullptr;
    const int prepared = sqlite3_prepare_v2(connection.get(), kRecentNotesQuery, -1, &rawQuery, nullptr);
    // An interrupt or the deadline can land while the query is still being
    // prepared: that read is given up like one stopped mid-way, and says
    // nothing about the store's shape.
    if (prepared == SQLITE_INTERRUPT) {
        if (deadline.passed && !m_slowWarned.exchange(true))
            ScanLog::write(QStringLiteral("notifications: store query still running after %1s — given up")
                               .arg(LogText::number(m_queryDeadline)));
        return std::nullopt;
    }
    if (prepared != SQLITE_OK) {
        if (!m_warned.exchange(true))
            ScanLog::write(QStringLiteral("notifications: store has a shape this build doesn't know — ") +
                           LogText::oneLine(QString::fromUtf8(sqlite3_errmsg(connection.get()))));
        // A read that found no rows it can take, not one given up: the
        // controller still says what it found.
        return QList<IslandNotification>();
    }
    const std::unique_ptr<sqlite3_stmt, FinalizeNotesQuery> query(rawQuery);
    sqlite3_bind_int(query.get(), 1, limit);

    QList<IslandNotification> notes;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(query.get())) == SQLITE_ROW) {
        const auto* identifier = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 1));
        if (!identifier) continue;
        const QString bundleID = QString::fromUtf8(identifier, sqlite3_column_bytes(query.get(), 1));
        const void* blob = sqlite3_column_blob(query.get(), 2);
        const int bytes = sqlite3_column_bytes(query.get(), 2);
        if (!blob || bytes <= 0) continue;
        const QByteArray data(static_cast<const char*>(blob), bytes);
        const qint64 id = sqlite3_column_int64(query.get(), 0);
        const QDateTime date = storeDate(sqlite3_column_double(query.get(), 3));
        if (auto note = parse(data, id, bundleID, date)) notes.append(std::move(*note));
    }
    if (stepped == SQLITE_INTERRUPT) {
        if (deadline.passed && !m_slowWarned.exchange(true))
            ScanLog::write(QStringLiteral("notifications: store query still running after %1s — given up")
                               .arg(LogText::number(m_queryDeadline)));
        return std::nullopt;
    }
    m_slowWarned.store(false);
    if (stepped == SQLITE_DONE && settled) {
        std::lock_guard lock(m_lastReadLock);
        m_lastRead = LastRead{before, limit, notes};
    }
    return notes;
}

std::optional<IslandNotification> NotificationStore::parse(const QByteArray& data, qint64 id, const QString& bundleID,
                                                           const QDateTime& date) const {
    if (!decodable(data)) return std::nullopt;
    plist_t rawRoot = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &rawRoot);
    const std::unique_ptr<void, FreePlistNode> root(rawRoot);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;
    plist_t request = plist_dict_get_item(root.get(), "req");
    if (!request || plist_get_node_type(request) != PLIST_DICT) return std::nullopt;
    const QString title = plistText(request, "titl");
    const QString subtitle = plistText(request, "subt");
    const QString body = plistText(request, "body");
    if (title.isEmpty() && subtitle.isEmpty() && body.isEmpty()) return std::nullopt;

    IslandNotification note;
    note.id = QString::number(id);
    note.bundleID = bundleID;
    note.app = name(bundleID);
    note.date = date;
    if (title.isEmpty()) {
        note.title = subtitle;
        note.body = body;
    } else {
        note.title = title;
        QStringList second;
        if (!subtitle.isEmpty()) second.append(subtitle);
        if (!body.isEmpty()) second.append(body);
        note.body = second.join(QStringLiteral(" — "));
    }
    return note;
}

QString NotificationStore::name(const QString& bundleID) const {
    if (const auto location = m_workspace.applicationLocation(bundleID)) {
        QString shown = m_workspace.displayName(*location);
        shown.remove(QStringLiteral(".app"), Qt::CaseSensitive);
        return shown;
    }
    return capitalisedPiece(bundleID.split(QLatin1Char('.')).last());
}
