/*
 * Keeps typed settings in memory and mirrors them to one JSON file, where each value is an object
 * with a type tag. The constructor loads the file once; after that getters read memory only, and a
 * change updates the maps, rewrites the whole file and then emits changed. Entries that can't be
 * fully decoded stay in a second map in raw form and are written back until their key is set or
 * removed. One mutex guards the maps and another puts writers in order; changed is emitted with
 * neither held, so a receiver may call back in.
 */
#include "platform/UserDefaults.h"

#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

namespace {

bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// The integer 5 becomes an object with t "int" and v "5"; lists and dictionaries nest such
// objects. A type without a branch gives an empty object that decode can't read, which is why set
// checks isStorable first.
QJsonValue encode(const QVariant& v) {
    QJsonObject o;
    if (v.typeId() == QMetaType::Bool) {
        o["t"] = "bool";
        o["v"] = v.toBool();
    } else if (isInteger(v)) {
        o["t"] = "int";
        // Text, because JSON numbers are often read as doubles, which hold every integer only up
        // to 2^53: 9007199254740993 would become 9007199254740992.
        o["v"] = QString::number(v.toLongLong());
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        o["t"] = "double";
        o["v"] = v.toDouble();
    } else if (v.typeId() == QMetaType::QString) {
        o["t"] = "string";
        o["v"] = v.toString();
    } else if (v.typeId() == QMetaType::QByteArray) {
        o["t"] = "data";
        o["v"] = QString::fromLatin1(v.toByteArray().toBase64());
    } else if (v.typeId() == QMetaType::QDateTime) {
        o["t"] = "date";
        // Keeps the instant but not the time zone; decode gives it back in local time.
        o["v"] = QString::number(v.toDateTime().toMSecsSinceEpoch());
    } else if (v.typeId() == QMetaType::QVariantList) {
        QJsonArray a;
        for (const auto& item : v.toList()) a.append(encode(item));
        o["t"] = "list";
        o["v"] = a;
    } else if (v.typeId() == QMetaType::QVariantMap) {
        QJsonObject m;
        const auto map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) m[it.key()] = encode(it.value());
        o["t"] = "dict";
        o["v"] = m;
    }
    return o;
}

// The value a JSON entry holds; none when it can't be read at all. A list or
// dictionary keeps the items that can be read, and `lossy` says that some
// could not (a newer version's type, a text where a number belongs).
std::optional<QVariant> decode(const QJsonValue& json, bool* lossy) {
    if (!json.isObject()) return std::nullopt;
    const auto o = json.toObject();
    const QString t = o["t"].toString();
    const QJsonValue v = o["v"];
    // A tag whose value has the wrong form, such as an int of "12x", falls through to the nullopt
    // at the end.
    if (t == "bool" && v.isBool()) return QVariant(v.toBool());
    if (t == "int" && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok) return QVariant(n);
    }
    // The tag keeps the type: a 3.0 that stands as 3 in the file still comes back as a double.
    if (t == "double" && v.isDouble()) return QVariant(v.toDouble());
    if (t == "string" && v.isString()) return QVariant(v.toString());
    if (t == "data" && v.isString()) return QVariant(QByteArray::fromBase64(v.toString().toLatin1()));
    if (t == "date" && v.isString()) {
        bool ok = false;
        const qint64 ms = v.toString().toLongLong(&ok);
        if (ok) return QVariant(QDateTime::fromMSecsSinceEpoch(ms));
    }
    if (t == "list" && v.isArray()) {
        QVariantList list;
        for (const auto& item : v.toArray()) {
            // An unreadable item is left out and later ones move up. The flag is only ever set to
            // true, so a loss deep inside nested lists still reaches load.
            if (auto d = decode(item, lossy))
                list.append(*d);
            else
                *lossy = true;
        }
        return QVariant(list);
    }
    if (t == "dict" && v.isObject()) {
        QVariantMap map;
        const auto m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (auto d = decode(it.value(), lossy))
                map.insert(it.key(), *d);
            else
                *lossy = true;
        }
        return QVariant(map);
    }
    return std::nullopt;
}

}  // namespace

UserDefaults::UserDefaults(QString filePath, Reporter report, QObject* parent)
    : QObject(parent), m_path(std::move(filePath)), m_report(std::move(report)) {
    // Must be set before load, which may already have something to report.
    if (!m_report) m_report = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    if (!m_path.isEmpty()) load();
}

// Has to agree with encode and decode: a type accepted here but unknown to them would be lost at
// the next start. One bad item, however deeply nested, refuses the whole list or dictionary.
bool UserDefaults::isStorable(const QVariant& v) {
    if (!v.isValid()) return false;
    // A number the file cannot hold (NaN, infinity) would come back as nothing.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return std::isfinite(v.toDouble());
    if (v.typeId() == QMetaType::Bool || isInteger(v) || v.typeId() == QMetaType::QString ||
        v.typeId() == QMetaType::QByteArray)
        return true;
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().isValid();
    if (v.typeId() == QMetaType::QVariantList) {
        for (const auto& item : v.toList())
            if (!isStorable(item)) return false;
        return true;
    }
    if (v.typeId() == QMetaType::QVariantMap) {
        for (const auto& item : v.toMap())
            if (!isStorable(item)) return false;
        return true;
    }
    return false;
}

// A missing file is a normal first start and leaves the maps empty without a report. The
// constructor calls this before other threads can know the object, so the maps are filled without
// the lock.
void UserDefaults::load() {
    const auto file = SafeFile::read(m_path, kMaxFileBytes);
    if (file.status == SafeFile::Read::Status::Missing) return;
    QString problem = file.problem;
    if (file.status == SafeFile::Read::Status::Read) {
        QJsonParseError error{};
        const auto doc = QJsonDocument::fromJson(file.bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            problem =
                error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not a dictionary");
        } else {
            const auto root = doc.object();
            for (auto it = root.begin(); it != root.end(); ++it) {
                bool lossy = false;
                const auto value = decode(it.value(), &lossy);
                // A partly readable list lands in both maps: getters see what could be read, while
                // save writes the raw original.
                if (value) m_values.insert(it.key(), *value);
                if (!value || lossy) {
                    // Kept as it was until the key is written: a newer version
                    // may know what this copy cannot read.
                    m_unread.insert(it.key(), it.value());
                    m_report(QStringLiteral("settings: ignoring unreadable value for \"%1\"").arg(it.key()));
                }
            }
            return;
        }
    }
    // Keep the unreadable file for the user instead of overwriting it.
    m_hadCorruptFile = true;
    const QString aside = m_path + ".corrupt-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    // QFile::rename doesn't replace an existing file, so an earlier copy kept in the same second
    // makes it fail.
    const bool moved = QFile::rename(m_path, aside);
    if (moved) ::chmod(QFile::encodeName(aside).constData(), S_IRUSR | S_IWUSR);
    m_report(QStringLiteral("settings: couldn't read %1 (%2) — %3, starting from defaults")
                 .arg(m_path, problem, moved ? "kept it as " + aside : QStringLiteral("left it in place")));
    // Comes after the report, which still names the path. From here on settings live in memory
    // only, and save returns true without writing.
    if (!moved) m_path.clear();  // never write over a file we could not read
}

// Callers must have released m_mutex, which is locked again here; the order is always the write
// lock first, then the values' lock.
bool UserDefaults::save() {
    if (m_path.isEmpty()) return true;
    // The file is written outside the values' lock, so a slow disk never holds
    // up a reader on another thread (the hang watchdog reads settings while the
    // main thread may be the one stuck). Each writer writes the latest values.
    std::lock_guard writing(m_writeMutex);
    QJsonObject root;
    {
        // The snapshot is taken with the write lock already held; taken earlier, a delayed writer
        // could put an older state over a newer one.
        std::lock_guard lock(m_mutex);
        for (auto it = m_values.begin(); it != m_values.end(); ++it) root[it.key()] = encode(it.value());
        // Raw entries go in last so that they win for a key in both maps; the other order would
        // replace a full list with its shortened form.
        for (auto it = m_unread.begin(); it != m_unread.end(); ++it) root[it.key()] = it.value();
    }
    // Readable by this user only: it names the shelf's files and whether face
    // unlock is on.
    QString problem;
    if (!SafeFile::replace(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented), &problem, S_IRUSR | S_IWUSR)) {
        m_report(
            QStringLiteral("settings: couldn't save %1 (%2) — the file on disk is unchanged").arg(m_path, problem));
        return false;
    }
    return true;
}

// A missing key gives an invalid QVariant, which matches none of the types the getters below test
// for, so they return nullopt.
QVariant UserDefaults::object(const QString& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

// The typed getters look at the stored type and don't convert: the text "true" is no bool here.
std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const {
    const auto v = object(key);
    if (isInteger(v)) return v.toLongLong();
    return std::nullopt;
}

// The one getter that accepts another type: a stored integer 5 reads as 5.0, whereas integerValue
// refuses a stored 5.0.
std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    const auto v = object(key);
    if (isInteger(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return v.toDouble();
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::QString) return v.toString();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::dateValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    return std::nullopt;
}

std::optional<QVariantList> UserDefaults::listValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::QVariantList) return v.toList();
    return std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionaryValue(const QString& key) const {
    const auto v = object(key);
    if (v.typeId() == QMetaType::QVariantMap) return v.toMap();
    return std::nullopt;
}

// False means the value was refused or the save failed. After a failed save the new value still
// holds in memory and changed is still emitted.
bool UserDefaults::set(const QString& key, const QVariant& value) {
    if (!isStorable(value)) {
        m_report(QStringLiteral("settings: refused a value of type %1 for \"%2\"")
                     .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "none"), key));
        return false;
    }
    QVariant stored = value;
    // Widened to the type decode returns, so that setting an int 5 over a loaded 5 counts as no
    // change below.
    if (isInteger(value)) stored = QVariant(value.toLongLong());
    if (value.typeId() == QMetaType::Float) stored = QVariant(value.toDouble());
    {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(key);
        // Types are compared as well, since QVariant finds an integer 1 equal to a double 1.0. A
        // key with a raw entry is written even when equal, because the file still holds the
        // original.
        if (it != m_values.end() && it->typeId() == stored.typeId() && *it == stored && !m_unread.contains(key))
            return true;
        m_values.insert(key, stored);
        // Without this, save would write the old raw entry over the new value.
        m_unread.remove(key);
    }
    const bool saved = save();
    emit changed(key);
    return saved;
}

void UserDefaults::remove(const QString& key) {
    {
        std::lock_guard lock(m_mutex);
        // A key that couldn't be read is missing from m_values but still in the file, so it counts
        // as present.
        const bool had = m_values.remove(key) > 0 || m_unread.contains(key);
        m_unread.remove(key);
        if (!had) return;
    }
    save();
    emit changed(key);
}

bool UserDefaults::removeAllBut(const QStringList& kept) {
    QStringList removed;
    {
        std::lock_guard lock(m_mutex);
        for (const QString& key : m_values.keys())
            if (!kept.contains(key)) removed.append(key);
        // A partly readable key is in both maps; the second test keeps it from being listed, and
        // announced, twice.
        for (const QString& key : m_unread.keys())
            if (!kept.contains(key) && !removed.contains(key)) removed.append(key);
        for (const QString& key : removed) {
            m_values.remove(key);
            m_unread.remove(key);
        }
    }
    if (removed.isEmpty()) return true;
    // One write covers all the removed keys, and receivers hear of the first only when the last is
    // gone.
    const bool saved = save();
    for (const QString& key : removed) emit changed(key);
    return saved;
}

// Leaves out keys held only in raw form, for which the getters have no value either.
QStringList UserDefaults::keys() const {
    std::lock_guard lock(m_mutex);
    return m_values.keys();
}
