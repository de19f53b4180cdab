#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <mutex>
#include <optional>

// The application's settings domain ("com.halvane.app"). Values keep their
// type (Boolean, integer, double, text, data, date, list, dictionary), because
// many readers treat a value of another type as absent. Every reader passes
// its own default. Safe to use from any thread; `changed` is emitted on the
// writing thread after the value is stored.
//
// With a file path the domain is kept in that file (JSON with a type tag per
// value) and each write replaces it atomically. A file that cannot be read is
// set aside next to itself and never overwritten; the problem is reported.
// A value this copy cannot read (a newer version's type) is written back as
// it was until the key is written or removed. The file is this user's only.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;

    // An empty path keeps the values in memory only.
    explicit UserDefaults(QString filePath = {}, Reporter report = {}, QObject* parent = nullptr);

    QString filePath() const { return m_path; }

    // The stored value, or an invalid QVariant when absent.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const { return object(key).isValid(); }

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;  // integers only
    std::optional<double> doubleValue(const QString& key) const;   // integers or doubles
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QDateTime> dateValue(const QString& key) const;
    std::optional<QVariantList> listValue(const QString& key) const;
    std::optional<QVariantMap> dictionaryValue(const QString& key) const;

    bool boolean(const QString& key, bool fallback) const { return boolValue(key).value_or(fallback); }
    qint64 integer(const QString& key, qint64 fallback) const { return integerValue(key).value_or(fallback); }
    double number(const QString& key, double fallback) const { return doubleValue(key).value_or(fallback); }
    QString string(const QString& key, const QString& fallback = {}) const {
        return stringValue(key).value_or(fallback);
    }

    // Stores a value. Supported types: bool, int/qint64, finite double,
    // QString, QByteArray, QDateTime, QVariantList and QVariantMap of those.
    // Anything else is refused (reported, nothing stored) and the call returns
    // false; it also returns false (reported) when the file could not be
    // written, though the value is kept for this run.
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Removes every key but those in `kept`, written to the file once;
    // `changed` follows for each removed key. False (reported) when the file
    // could not be written: it stays as it was, though the keys are gone for
    // this run.
    bool removeAllBut(const QStringList& kept);
    QStringList keys() const;

    // True when a file existed but could not be read at start (it was set aside).
    bool hadCorruptFile() const { return m_hadCorruptFile; }

    static bool isStorable(const QVariant& value);

    // A bigger file counts as unreadable (set aside), never read into memory.
    static constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

signals:
    void changed(const QString& key);

private:
    void load();
    bool save();  // takes the locks itself

    QString m_path;
    Reporter m_report;
    mutable std::mutex m_mutex;  // the values
    std::mutex m_writeMutex;     // the file
    QVariantMap m_values;
    QJsonObject m_unread;  // entries as they stood in the file, kept until rewritten
    bool m_hadCorruptFile = false;
};
