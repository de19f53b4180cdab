#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Writes stores shaped like Notification Centre's database, for scenarios and
// tests (test equipment, not a feature): the tables "app" (app_id,
// identifier) and "record" (rec_id, app_id, data, delivered_date,
// request_date), each record's data a binary property list {"req": {"titl",
// "subt", "body"}}. Dates are seconds since 1 January 2001 UTC. Every call
// makes the store's folders and tables when missing; each answers whether
// it worked and sets `error` when not.
namespace NotificationStoreBuilder {

struct Note {
    qint64 id = 0;
    QString bundleID;
    QString title;
    QString subtitle;
    QString body;
    std::optional<double> delivered;
    std::optional<double> requested;
    // A record's data as given, in place of the property list of the texts
    // (an empty one is stored as an empty blob).
    std::optional<QByteArray> data;
};

// The binary property list of a record's texts; an empty text's key is left out.
QByteArray propertyList(const QString& title, const QString& subtitle, const QString& body);

// Seconds since 1 January 2001 UTC.
double referenceSeconds(const QDateTime& date);

// Makes the store with its two tables, empty, when missing.
bool create(const QString& path, QString* error = nullptr);

// Adds one record (and its application when new). With `inLog` the store
// keeps its write-ahead log and the record lies only in its "-wal" file.
bool add(const QString& path, const Note& note, bool inLog = false, QString* error = nullptr);
// Adds many records in one transaction.
bool addAll(const QString& path, const QList<Note>& notes, bool inLog = false, QString* error = nullptr);

// A database whose "record" table lacks the columns the reader asks for.
bool makeOtherShape(const QString& path, QString* error = nullptr);

// Removes the store with its "-wal" and "-shm" companions.
void remove(const QString& path);

}  // namespace NotificationStoreBuilder
