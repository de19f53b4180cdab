#include "face/FaceStore.h"

#include "base/ScanLog.h"
#include "face/UnlockPassword.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/files/SafeFile.h"
#include "platform/session/Keychain.h"
#include "platform/session/LocalDirectory.h"
#include "platform/session/Secret.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <charconv>
#include <cmath>

namespace {

constexpr int kVersion = 2;

Keychain::Query query(const LocalDirectory& directory) {
    return {QString::fromLatin1(FaceStore::kService), directory.currentUser()};
}

}  // namespace

QString FaceStore::formerFilePath() {
    return QDir::homePath() + QStringLiteral("/Library/Application Support/Brimvale/face.dat");
}

std::optional<Secret> FaceStore::encode(const std::vector<Embedding>& embeddings) {
    // Written by hand: Qt's JSON writes doubles, and a float widened to a
    // double prints with digits that are not the float's own. Room for every
    // number is taken first, so no outgrown copy of the text is left behind.
    constexpr qsizetype kMostPerNumber = 16;  // the longest shortest float, and a comma
    qsizetype room = 32;
    for (const auto& embedding : embeddings) room += qsizetype(embedding.size()) * kMostPerNumber + 3;
    QByteArray out;
    out.reserve(room);
    out += "{\"version\":2,\"embeddings\":[";
    bool finite = true;
    for (size_t e = 0; e < embeddings.size() && finite; ++e) {
        if (e > 0) out += ',';
        out += '[';
        for (size_t i = 0; i < embeddings[e].size() && finite; ++i) {
            const float value = embeddings[e][i];
            finite = std::isfinite(value);
            if (i > 0) out += ',';
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            out.append(buffer, result.ptr - buffer);
            wipeBytes(buffer, sizeof buffer);
        }
        out += ']';
    }
    out += "]}";
    std::optional<Secret> record;
    if (finite) record = Secret::fromBytes(out.constData(), out.size());
    wipeBytes(out.data(), out.size());
    return record;
}

namespace {

// A usable face scaled to unit length exactly, or why it can't be used.
std::optional<QString> normalise(std::vector<Embedding>& embeddings) {
    for (auto& embedding : embeddings) {
        if (embedding.size() != embeddings.front().size()) return QStringLiteral("its embeddings differ in length");
        double sum = 0.0;
        for (const float value : embedding) {
            if (!std::isfinite(value)) return QStringLiteral("it holds a value that is not a finite number");
            sum += double(value) * double(value);
        }
        const double length = std::sqrt(sum);
        if (embedding.empty() || std::abs(length - 1.0) > FaceStore::kUnitTolerance)
            return QStringLiteral("an embedding is not of unit length");
        for (float& value : embedding) value = float(double(value) / length);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Enrollment> FaceStore::decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject record = document.object();
    const QJsonValue version = record["version"];
    if (!version.isDouble() || version.toDouble() != kVersion) return std::nullopt;
    if (!record["embeddings"].isArray()) return std::nullopt;
    Enrollment face;
    for (const QJsonValue& list : record["embeddings"].toArray()) {
        if (!list.isArray()) return std::nullopt;
        const QJsonArray values = list.toArray();
        Embedding embedding;
        embedding.reserve(size_t(values.size()));
        for (const QJsonValue& value : values) {
            if (!value.isDouble()) return std::nullopt;
            embedding.push_back(float(value.toDouble()));
        }
        face.embeddings.push_back(std::move(embedding));
    }
    if (face.embeddings.empty()) return std::nullopt;
    if (const auto refused = normalise(face.embeddings)) {
        ScanLog::write(QString::fromUtf8(kRefusedLine) + *refused);
        return std::nullopt;
    }
    return face;
}

bool FaceStore::write(const Secret& record) const {
    Keychain& keychain = m_services.keychain;
    const Keychain::Query where = query(m_services.directory);
    // The keychain replaces an item in one write: an existing one is written
    // back with its own label and rule, so only its data changes.
    if (const auto existing = keychain.attributes(where))
        return keychain.save(where, existing->label, record, existing->access);
    return keychain.save(where, QString::fromLatin1(kLabel), record, UnlockPassword::signatureAccess());
}

std::optional<Enrollment> FaceStore::load() const {
    // Read where the secret holds them, so the record's only copy is wiped with it.
    if (const auto stored = m_services.keychain.read(query(m_services.directory), true))
        return decode(QByteArray::fromRawData(stored->data(), stored->size()));
    const QString path = formerFilePath();
    SafeFile::Read file = SafeFile::read(path, kMaxFileBytes);
    if (file.status != SafeFile::Read::Status::Read) return std::nullopt;
    const Secret record = Secret::fromBytes(file.bytes.constData(), file.bytes.size());
    wipeBytes(file.bytes.data(), file.bytes.size());
    // The file stays until the Keychain holds its face, so the next load tries again.
    if (!write(record)) return std::nullopt;
    QFile::remove(path);
    ScanLog::write(QString::fromLatin1(kMovedLine));
    return decode(QByteArray::fromRawData(record.data(), record.size()));
}

std::optional<QString> FaceStore::save(const std::vector<Embedding>& embeddings) const {
    const auto record = encode(embeddings);
    if (!record) return QStringLiteral("The face held a value that is not a number.");
    if (!write(*record)) return QStringLiteral("The keychain refused to store the face.");
    changed();
    return std::nullopt;
}

void FaceStore::remove() const {
    m_services.keychain.remove(query(m_services.directory));
    QFile::remove(formerFilePath());
    changed();
}

void FaceStore::changed() const {
    // Observers run on the main thread, after the caller's work has finished.
    m_services.clock.onMain([notifications = QPointer(&m_services.notifications)] {
        if (notifications) notifications->post(QStringLiteral("faceChanged"));
    });
}
