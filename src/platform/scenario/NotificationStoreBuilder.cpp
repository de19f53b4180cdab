/*
 * Writes small SQLite databases in the shape of a notification store, with each record's texts
 * packed into a binary property list. Each writing call opens its own connection, makes what is
 * missing, does its work and closes the connection on return, so no state is shared between calls
 * except the file itself. Failures travel back as false or an empty handle, with the text put in
 * `error` where the caller gave one.
 */
#include "platform/scenario/NotificationStoreBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <plist/plist.h>
#include <sqlite3.h>

#include <memory>

namespace NotificationStoreBuilder {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
// Statements must be finalized before their connection closes, or sqlite3_close refuses. Declaring
// a Statement after its Database gives that order, since locals are destroyed in reverse.
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
struct FreePlist {
    void operator()(void* node) const { plist_free(plist_t(node)); }
};

// Answers false so that a caller can set the message and leave in one return statement.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

Database open(const QString& path, QString* error) {
    if (!QDir().mkpath(QFileInfo(path).path())) {
        fail(error, "cannot make the folder of " + path);
        return nullptr;
    }
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is checked, because SQLite usually hands out a connection
    // even when opening fails, and that one has to be closed too.
    Database db(raw);
    if (rc != SQLITE_OK) {
        fail(error, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
        return nullptr;
    }
    return db;
}

bool exec(sqlite3* db, const char* sql, QString* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    return fail(error, QString::fromUtf8(sqlite3_errmsg(db)));
}

Statement prepare(sqlite3* db, const char* sql, QString* error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        fail(error, QString::fromUtf8(sqlite3_errmsg(db)));
        return nullptr;
    }
    return Statement(raw);
}

// A missing date is stored as NULL; a 0 would mean 1 January 2001.
void bindDate(sqlite3_stmt* statement, int index, const std::optional<double>& date) {
    if (date)
        sqlite3_bind_double(statement, index, *date);
    else
        sqlite3_bind_null(statement, index);
}

}  // namespace

bool makeTables(sqlite3* db, QString* error);

QByteArray propertyList(const QString& title, const QString& subtitle, const QString& body) {
    const std::unique_ptr<void, FreePlist> root(plist_new_dict());
    plist_t request = plist_new_dict();
    const std::pair<const char*, const QString*> texts[] = {{"titl", &title}, {"subt", &subtitle}, {"body", &body}};
    for (const auto& [key, text] : texts)
        if (!text->isEmpty()) plist_dict_set_item(request, key, plist_new_string(text->toUtf8().constData()));
    // The root takes over `request`, so freeing the root frees the whole tree. A title "Hi" with
    // the other texts empty gives {"req": {"titl": "Hi"}}; three empty texts still give an empty
    // "req".
    plist_dict_set_item(root.get(), "req", request);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

// Compares instants, so the date's own time zone does not matter: 00:01:30.500 UTC on the
// reference day gives 90.5, and earlier dates give negative numbers.
double referenceSeconds(const QDateTime& date) {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(date)) / 1000.0;
}

bool makeTables(sqlite3* db, QString* error) {
    return exec(db,
                "CREATE TABLE IF NOT EXISTS app (app_id INTEGER PRIMARY KEY, identifier TEXT);"
                "CREATE TABLE IF NOT EXISTS record (rec_id INTEGER PRIMARY KEY, app_id INTEGER, data BLOB, "
                "delivered_date REAL, request_date REAL);",
                error);
}

bool create(const QString& path, QString* error) {
    const Database db = open(path, error);
    return db && makeTables(db.get(), error);
}

bool add(const QString& path, const Note& note, bool inLog, QString* error) {
    return addAll(path, {note}, inLog, error);
}

// The records go in together or not at all: an early return after BEGIN closes the connection with
// the transaction open, and SQLite rolls it back.
bool addAll(const QString& path, const QList<Note>& notes, bool inLog, QString* error) {
    const Database db = open(path, error);
    if (!db || !makeTables(db.get(), error)) return false;
    if (inLog) {
        // The records stay in the log: closing neither checkpoints nor deletes it.
        int on = 1;
        // The journal mode cannot switch to WAL inside a transaction, so this comes before BEGIN.
        // The mode is remembered in the file, while the two settings after it belong to this
        // connection.
        if (!exec(db.get(), "PRAGMA journal_mode=WAL;", error)) return false;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }
    // Adds nothing when the identifier is already known, and the step still ends in SQLITE_DONE.
    // It has to run before the record's insert, which looks up app_id by that identifier.
    const Statement app = prepare(db.get(),
                                  "INSERT INTO app (identifier) SELECT ?1 WHERE NOT EXISTS "
                                  "(SELECT 1 FROM app WHERE identifier = ?1)",
                                  error);
    const Statement record = prepare(db.get(),
                                     "INSERT INTO record (rec_id, app_id, data, delivered_date, request_date) "
                                     "SELECT ?1, app_id, ?2, ?3, ?4 FROM app WHERE identifier = ?5",
                                     error);
    if (!app || !record || !exec(db.get(), "BEGIN;", error)) return false;
    for (const auto& note : notes) {
        const QByteArray bundle = note.bundleID.toUtf8();
        // A statement that has been stepped must be reset before it takes new values; on the first
        // round this changes nothing.
        sqlite3_reset(app.get());
        sqlite3_bind_text(app.get(), 1, bundle.constData(), int(bundle.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(app.get()) != SQLITE_DONE) return fail(error, QString::fromUtf8(sqlite3_errmsg(db.get())));
        const QByteArray data = note.data ? *note.data : propertyList(note.title, note.subtitle, note.body);
        sqlite3_reset(record.get());
        sqlite3_bind_int64(record.get(), 1, note.id);
        // A zero-length blob, not NULL, when the data is empty.
        sqlite3_bind_blob(record.get(), 2, data.constData() ? data.constData() : "", int(data.size()),
                          SQLITE_TRANSIENT);
        bindDate(record.get(), 3, note.delivered);
        bindDate(record.get(), 4, note.requested);
        sqlite3_bind_text(record.get(), 5, bundle.constData(), int(bundle.size()), SQLITE_TRANSIENT);
        // A repeated id breaks the primary key and fails here, which undoes the earlier notes of
        // the same call as well.
        if (sqlite3_step(record.get()) != SQLITE_DONE) return fail(error, QString::fromUtf8(sqlite3_errmsg(db.get())));
    }
    return exec(db.get(), "COMMIT;", error);
}

// An existing "record" table is left as it is, so the path should hold no store yet.
bool makeOtherShape(const QString& path, QString* error) {
    const Database db = open(path, error);
    if (!db) return false;
    return exec(db.get(), "CREATE TABLE IF NOT EXISTS record (id INTEGER PRIMARY KEY, payload BLOB);", error);
}

void remove(const QString& path) {
    // The empty suffix is the database itself. Files that do not exist are passed over, and no log
    // is left for the next store at this path to pick up.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1StringView(suffix));
}

}  // namespace NotificationStoreBuilder
