/*
 * Reads and replaces the wallpaper store as one whole file, and plays the agent that turns its
 * content into pictures on a SimWorkspace. Writing the store changes no display by itself:
 * pictures move only when restartAgent() reads the file back.
 */
#include "platform/sim/workspace/SimWallpaperStore.h"

#include "platform/files/SafeFile.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// A store larger than this is not the small file the simulation writes.
constexpr qint64 kMaxStore = 1 << 20;
}  // namespace

SimWallpaperStore::SimWallpaperStore(QString path, FindWorkspace workspace)
    : m_path(std::move(path)), m_workspace(workspace) {}

std::optional<QByteArray> SimWallpaperStore::read(QString* problem) const {
    SafeFile::Read kept = SafeFile::read(m_path, kMaxStore);
    if (kept.status == SafeFile::Read::Status::Read) return kept.bytes;
    if (problem)
        *problem = kept.status == SafeFile::Read::Status::Missing ? QStringLiteral("the wallpaper store does not exist")
                                                                  : kept.problem;
    return std::nullopt;
}

bool SimWallpaperStore::replace(const QByteArray& bytes, QString* problem) {
    if (!m_writable) {
        if (problem) *problem = QStringLiteral("No space left on device");
        return false;
    }
    return SafeFile::replace(m_path, bytes, problem);
}

void SimWallpaperStore::restartAgent() {
    // Recorded ahead of the early returns, so a restart counts even with no workspace or no
    // readable store.
    m_launches.append(QStringLiteral("/usr/bin/killall WallpaperAgent"));
    SimWorkspace* workspace = m_workspace ? m_workspace() : nullptr;
    if (!workspace) return;
    const auto bytes = read(nullptr);
    if (!bytes) return;
    // Bytes that are not a JSON object give an empty one, so the loop runs zero times and the
    // displays keep their pictures.
    const QJsonObject pictures = QJsonDocument::fromJson(*bytes).object();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        bool number = false;
        const quint32 display = it.key().toUInt(&number);
        // An entry "2" with a string path is applied; a key such as "main" or a non-string value
        // is skipped.
        if (number && it.value().isString()) workspace->setDesktopPicture(display, it.value().toString());
    }
}

// The map becomes the whole store, so displays absent from it drop out. setWritable() governs
// replace() and has no effect here.
bool SimWallpaperStore::setPictures(const QMap<quint32, QString>& pictures, QString* problem) {
    QJsonObject store;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) store[QString::number(it.key())] = *it;
    return SafeFile::replace(m_path, QJsonDocument(store).toJson(QJsonDocument::Compact), problem);
}

std::optional<bool> SimWallpaperStore::screenSaverWillHideCover() const {
    if (!m_idleTime) return std::nullopt;
    // A delay of 0 means the saver never starts, giving false; 300 gives true. An unset delay
    // stays unknown instead of counting as 0.
    return *m_idleTime != 0;
}
