#include "face/FaceStore.h"

#include "base/ScanLog.h"
#include "face/UnlockPassword.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/LocalDirectory.h"
#include "platform/NotificationCenter.h"
#include "platform/SafeFile.h"
#include "platform/Secret.h"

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

std::optional<QByteArray> FaceStore::encode(const std::vector<std::vector<float>>& embeddings) {
    // Written by hand: Qt's JSON writes doubles, and a float widened to a
    // double prints with digits that are not the float's own.
    QByteArray out = "{\"version\":2,\"embeddings\":[";
    for (size_t e = 0; e < embeddings.size(); ++e) {
        if (e > 0) out += ',';
        out += '[';
        for (size_t i = 0; i < embeddings[e].size(); ++i) {
            const float value = embeddings[e][i];
            if (!std::isfinite(value)) return std::nullopt;
            if (i > 0) out += ',';
            char buffer[32];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            out.append(buffer, result.ptr - buffer);
        }
        out += ']';
    }
    out += "]}";
    return out;
}

namespace {

// A usable face scaled to unit length exactly, or why it can't be used.
std::optional<QString> normalise(std::vector<std::vector<float>>& embeddings) {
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
        std::vector<float> embedding;
        for (const QJsonValue& value : list.toArray()) {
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

bool FaceStore::write(const QByteArray& bytes) const {
    Keychain& keychain = m_services.keychain;
    const Keychain::Query where = query(m_services.directory);
    const Secret secret = Secret::fromBytes(bytes.constData(), bytes.size());
    // The keychain replaces an item in one write: an existing one is written
    // back with its own label and rule, so only its data changes.
    if (const auto existing = keychain.attributes(where))
        return keychain.save(where, existing->label, secret, existing->access);
    return keychain.save(where, QString::fromLatin1(kLabel), secret, UnlockPassword::signatureAccess());
}

std::optional<Enrollment> FaceStore::load() const {
    if (const auto stored = m_services.keychain.read(query(m_services.directory), true))
        return decode(QByteArray(stored->data(), stored->size()));
    const QString path = formerFilePath();
    const SafeFile::Read file = SafeFile::read(path, kMaxFileBytes);
    if (file.status != SafeFile::Read::Status::Read) return std::nullopt;
    // The file stays until the Keychain holds its face, so the next load tries again.
    if (!write(file.bytes)) return std::nullopt;
    QFile::remove(path);
    ScanLog::write(QString::fromLatin1(kMovedLine));
    return decode(file.bytes);
}

std::optional<QString> FaceStore::save(const std::vector<std::vector<float>>& embeddings) const {
    const auto bytes = encode(embeddings);
    if (!bytes) return QStringLiteral("The face held a value that is not a number.");
    if (!write(*bytes)) return QStringLiteral("The keychain refused to store the face.");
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
