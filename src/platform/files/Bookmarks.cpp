/*
 * Stores a file's path in a small tagged JSON object and turns it back into a URL. Only the path
 * is kept, so a renamed file no longer resolves, while another file at the same path does.
 */
#include "platform/files/Bookmarks.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr auto kKind = "brimvale-bookmark";
}

namespace Bookmarks {

std::optional<QByteArray> make(const QUrl& fileUrl) {
    if (!fileUrl.isLocalFile()) return std::nullopt;
    const QFileInfo info(fileUrl.toLocalFile());
    if (!info.exists()) return std::nullopt;
    QJsonObject o;
    o["kind"] = kKind;
    o["version"] = 1;
    // Absolute, so the working directory of a later launch does not matter.
    o["path"] = info.absoluteFilePath();
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QUrl> resolve(const QByteArray& data) {
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const auto o = doc.object();
    if (o["kind"].toString() != kKind) return std::nullopt;
    const QString path = o["path"].toString();
    if (path.isEmpty() || !QFileInfo::exists(path)) return std::nullopt;
    return QUrl::fromLocalFile(path);
}

}  // namespace Bookmarks
