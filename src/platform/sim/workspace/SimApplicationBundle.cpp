/*
 * Imitates installed applications as folders inside a scratch directory. Paths are written as on
 * the real system and mapped by scratchPath(), which gives an empty string for a path it refuses;
 * file operations test for that before touching the disk. A bundle is a folder with an Info.json
 * holding its id, written by place() and read back by identifier(). trash() and copyTree() answer
 * a scripted failure first, before anything is moved or copied.
 */
#include "platform/sim/workspace/SimApplicationBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <system_error>

namespace {
// Only a path from the root with no step back stays inside the scratch folder.
bool isPlain(const QString& path) {
    // The check is made on the cleaned path, the same form scratchPath() appends: "/a/../b" counts
    // as "/b" and passes, while a relative path fails at the first test.
    return path.startsWith(u'/') && !QDir::cleanPath(path).split(u'/').contains(QStringLiteral(".."));
}

}  // namespace

SimApplicationBundle::SimApplicationBundle() = default;

QString SimApplicationBundle::scratchPath(const QString& path) const {
    return isPlain(path) ? m_scratch.path() + QDir::cleanPath(path) : QString();
}

bool SimApplicationBundle::exists(const QString& path) const {
    const QString inside = scratchPath(path);
    // exists() follows links and is false for one whose target is gone; the second test still
    // finds such a link.
    return !inside.isEmpty() && (QFileInfo::exists(inside) || QFileInfo(inside).isSymLink());
}

QString SimApplicationBundle::identifier(const QString& path) const {
    const QString inside = scratchPath(path);
    if (inside.isEmpty()) return {};
    QFile info(inside + QStringLiteral("/Info.json"));
    // QFile::fileName() is the whole path given above, not just its last part.
    if (!QFileInfo(info.fileName()).isFile() || !info.open(QIODevice::ReadOnly)) return {};
    // Malformed JSON, a missing id or one that isn't a string all end as an empty string.
    return QJsonDocument::fromJson(info.read(64 * 1024)).object().value(QStringLiteral("id")).toString();
}

bool SimApplicationBundle::trash(const QString& path, QString* problem) {
    if (!m_trashFailure.isEmpty()) {
        *problem = m_trashFailure;
        return false;
    }
    const QString inside = scratchPath(path);
    const QString bin = m_scratch.path() + QStringLiteral("/.Trash");
    // The bin is made first because rename() doesn't create the folder it moves into. It doesn't
    // overwrite either, so a second bundle of the same name fails while the first is still in the
    // bin.
    if (inside.isEmpty() || !QDir().mkpath(bin) || !QDir().rename(inside, bin + u'/' + QFileInfo(inside).fileName())) {
        *problem = QStringLiteral("couldn't move %1 to the Trash").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

bool SimApplicationBundle::copyTree(const QString& from, const QString& to, QString* problem) {
    if (!m_copyFailure.isEmpty()) {
        *problem = m_copyFailure;
        return false;
    }
    const QString source = scratchPath(from);
    const QString target = scratchPath(to);
    // An existing target is refused, as a recursive copy into it would merge the two trees.
    if (source.isEmpty() || target.isEmpty() || !QFileInfo::exists(source) || QFileInfo::exists(target)) {
        *problem = QStringLiteral("couldn't copy %1").arg(QFileInfo(from).fileName());
        return false;
    }
    // The copy creates the target folder itself but not its missing parents.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Links stay links, pointing where they pointed.
    std::error_code error;
    std::filesystem::copy(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (!error) return true;
    *problem = QString::fromStdString(error.message());
    return false;
}

bool SimApplicationBundle::relaunchAfterExit(const QString& path) {
    m_relaunches.append(path);
    // Runs after the path is recorded, so the callback already finds it in the list.
    if (m_onRelaunch) m_onRelaunch();
    return true;
}

bool SimApplicationBundle::place(const QString& path, const QString& id) {
    const QString inside = scratchPath(path);
    if (inside.isEmpty() || !QDir().mkpath(inside)) return false;
    QFile info(inside + QStringLiteral("/Info.json"));
    // Truncating lets a second call for the same path replace the id.
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return info.write(QJsonDocument(QJsonObject{{"id", id}}).toJson(QJsonDocument::Compact)) >= 0;
}

bool SimApplicationBundle::placeRunning(const QString& path, const QString& id) {
    if (!place(path, id)) return false;
    // Set only once the bundle is on disk, so a failed call keeps the previous one.
    m_bundle = QDir::cleanPath(path);
    return true;
}

QStringList SimApplicationBundle::trashed() const {
    // The folder appears with the first attempt to trash something that gets that far; until then
    // the list is empty.
    return QDir(m_scratch.path() + QStringLiteral("/.Trash")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

QStringList SimApplicationBundle::applications() const {
    return QDir(scratchPath(applicationsFolder())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}
