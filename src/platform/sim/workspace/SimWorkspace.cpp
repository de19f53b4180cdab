/*
 * Answers desktop requests from tables held in memory and logs them for later inspection. The
 * display pictures are loaded once in the constructor, and each change rewrites their whole file
 * through keepPictures(). The application table and the starter are read and replaced under
 * m_mutex; the pictures, link handlers and logs have no lock. Lookups by identifier or by path
 * share installed(), which hands out copies.
 */
#include "platform/sim/workspace/SimWorkspace.h"

#include "platform/desktop/workspace/DesktopWorkspace.h"
#include "platform/files/SafeFile.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

// A handful of displays' paths; anything larger is no file of ours.
constexpr qint64 kMaxPicturesFile = 64 * 1024;

}  // namespace

SimWorkspace::SimWorkspace(QString picturesFile) : m_picturesFile(std::move(picturesFile)) {
    if (m_picturesFile.isEmpty()) return;
    const SafeFile::Read kept = SafeFile::read(m_picturesFile, kMaxPicturesFile);
    // With any status but Read, such as on a first run without a file, the map starts empty and
    // desktopImageURL() answers nothing.
    if (kept.status != SafeFile::Read::Status::Read) return;
    const QJsonObject pictures = QJsonDocument::fromJson(kept.bytes).object();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        bool number = false;
        const quint32 display = it.key().toUInt(&number);
        if (number && it.value().isString()) m_pictures.insert(display, it.value().toString());
    }
}

std::optional<QUrl> SimWorkspace::desktopImageURL(quint32 screen) const {
    const auto it = m_pictures.constFind(screen);
    if (it == m_pictures.cend()) return std::nullopt;
    return QUrl::fromLocalFile(*it);
}

bool SimWorkspace::setDesktopImageURL(const QUrl& file, quint32 screen, const DesktopImageOptions& options) {
    m_pictureSets.append({screen, file.toLocalFile(), options});
    m_pictures.insert(screen, file.toLocalFile());
    keepPictures();
    return file.isLocalFile();
}

// Shares the map and the file with setDesktopImageURL() but leaves m_pictureSets alone, so that
// list holds the program's own requests only.
void SimWorkspace::setDesktopPicture(quint32 display, const QString& path) {
    m_pictures.insert(display, path);
    keepPictures();
}

void SimWorkspace::keepPictures() const {
    if (m_picturesFile.isEmpty()) return;
    QJsonObject pictures;
    // JSON keys are strings: display 2 is written as "2", which the constructor turns back with
    // toUInt().
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) pictures[QString::number(it.key())] = *it;
    SafeFile::replace(m_picturesFile, QJsonDocument(pictures).toJson(QJsonDocument::Compact));
}

bool SimWorkspace::open(const QUrl& url) {
    m_opened.append(url);
    // Web links succeed without a table entry; for other URLs the answer depends on
    // setApplication().
    return DesktopWorkspace::isWebLink(url) || applicationFor(url).has_value();
}

std::optional<QString> SimWorkspace::applicationFor(const QUrl& url) const {
    const QString app = m_applications.value(url.scheme().toLower());
    if (app.isEmpty()) return std::nullopt;
    return app;
}

bool SimWorkspace::launch(const QString& bundleID) {
    m_launched.append(bundleID);
    return m_launchable.contains(bundleID);
}

// Schemes are stored in lower case because applicationFor() looks them up that way: "Tel" set here
// answers for "tel:1".
void SimWorkspace::setApplication(const QString& scheme, const QString& bundleID) {
    if (bundleID.isEmpty())
        m_applications.remove(scheme.toLower());
    else
        m_applications.insert(scheme.toLower(), bundleID);
}

void SimWorkspace::setLaunchable(const QString& bundleID, bool launches) {
    if (launches)
        m_launchable.insert(bundleID);
    else
        m_launchable.remove(bundleID);
}

// Returns the first entry matching either argument. An empty argument is ignored; otherwise a
// lookup by path alone would match an entry without an identifier. The result is a copy, so it
// stays valid after the lock is released and setApplications() replaces the table.
std::optional<SimWorkspace::InstalledApplication> SimWorkspace::installed(const QString& bundleID,
                                                                          const QString& path) const {
    const std::lock_guard lock(m_mutex);
    for (const auto& app : m_installed)
        if ((!bundleID.isEmpty() && app.bundleID == bundleID) || (!path.isEmpty() && app.path == path)) return app;
    return std::nullopt;
}

std::optional<QString> SimWorkspace::applicationLocation(const QString& bundleID) const {
    if (const auto app = installed(bundleID, {})) return app->path;
    return std::nullopt;
}

QString SimWorkspace::displayName(const QString& path) const {
    if (const auto app = installed({}, path)) return app->name;
    // An unlisted "/Applications/Foo.app" gives "Foo.app", extension included.
    return QFileInfo(path).fileName();
}

QImage SimWorkspace::icon(const QString& path) const {
    const auto app = installed({}, path);
    if (!app) return {};
    // A rounded square in a colour of the application's own, so rows of
    // different applications tell apart in a picture.
    const QByteArray hash = QCryptographicHash::hash(app->bundleID.toUtf8(), QCryptographicHash::Sha256);
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // The first hash byte, 0 to 255, is scaled to a hue of 0 to 359: 128 gives 180. The quint8
    // conversion matters because char may be signed, and bytes above 127 would then give a
    // negative hue.
    painter.setBrush(QColor::fromHsv(quint8(hash[0]) * 359 / 255, 170, 230));
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
    return image;
}

bool SimWorkspace::openApplication(const QString& path) {
    m_launched.append(path);
    const auto app = installed({}, path);
    if (!app) return false;
    // The starter is copied under the lock and called after its release, so it may call back into
    // this object without deadlock.
    std::function<void(const QString&, double)> starter;
    {
        const std::lock_guard lock(m_mutex);
        starter = m_starter;
    }
    // The test is whether a delay is present, not its value: 0.0 still starts the application.
    // Without a delay or a starter the open succeeds and nothing starts.
    if (app->startAfter && starter) starter(app->bundleID, *app->startAfter);
    return true;
}

void SimWorkspace::setStarter(std::function<void(const QString& bundleID, double after)> starter) {
    const std::lock_guard lock(m_mutex);
    m_starter = std::move(starter);
}

void SimWorkspace::setApplications(QList<InstalledApplication> applications) {
    const std::lock_guard lock(m_mutex);
    m_installed = std::move(applications);
}
