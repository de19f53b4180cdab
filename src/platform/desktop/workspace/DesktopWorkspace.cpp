/*
 * Answers workspace requests through GIO's application entries, Qt's URL and icon services, and
 * GNOME's background settings. A launch runs from identifier to entry path (applicationLocation,
 * with its cache) and from path to a started program (openApplication); names and icons begin at
 * the path. entryAt decides for all of these whether a file counts as an application. The picture
 * methods share one settings object, looked up at first use, and the mutex guards the identifier
 * cache alone.
 */
#include "platform/desktop/workspace/DesktopWorkspace.h"

#include "platform/desktop/workspace/GnomeSettings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QThread>

// GLib names a structure field after Qt's `signals` keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

constexpr int kIconPixels = 64;
constexpr qsizetype kLongestIdentifier = 255;

// Owns one GObject reference and drops it at scope end, so early returns need no cleanup. It takes
// over the reference it is given without adding one, so a borrowed pointer must not be put in it.
// Being uncopyable, it can be returned from a function only as a freshly built value.
template <class T>
struct GObjectRef {
    T* object;
    explicit GObjectRef(T* o) : object(o) {}
    ~GObjectRef() {
        if (object) g_object_unref(object);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    explicit operator bool() const { return object != nullptr; }
};

// The entry at `path` when GIO takes it as an application to show and start
// (not hidden, of type Application, its program present).
GObjectRef<GDesktopAppInfo> entryAt(const QString& path) {
    if (!path.endsWith(QLatin1String(".desktop"))) return GObjectRef<GDesktopAppInfo>(nullptr);
    // Null when the file is missing, malformed or names a program that is not installed, so
    // callers must test the result.
    GDesktopAppInfo* entry = g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
    // A hidden entry is one its owner removed.
    if (entry && g_desktop_app_info_get_is_hidden(entry)) {
        g_object_unref(entry);
        entry = nullptr;
    }
    return GObjectRef<GDesktopAppInfo>(entry);
}

QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

}  // namespace

DesktopWorkspace::DesktopWorkspace(Reporter report, QStringList folders, FirstScreen firstScreen)
    : m_report(std::move(report)), m_folders(std::move(folders)), m_firstScreen(std::move(firstScreen)) {}

DesktopWorkspace::~DesktopWorkspace() {
    // GLib complains about an unref of null, which is what m_background holds when the settings
    // were never asked for or are not installed.
    if (m_background) g_object_unref(static_cast<GSettings*>(m_background));
}

QStringList DesktopWorkspace::defaultFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

bool DesktopWorkspace::isWebLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool DesktopWorkspace::isPlainIdentifier(const QString& bundleID) {
    if (bundleID.isEmpty() || bundleID.size() > kLongestIdentifier || bundleID.startsWith(u'.')) return false;
    // Plain ASCII ranges rather than QChar's letter test, which would admit letters of other
    // scripts. With '/' refused and no leading dot, "../x" and "/etc/x" both fail, while
    // "org.gnome.Maps" passes.
    for (const QChar c : bundleID) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'.' || c == u'-' || c == u'_';
        if (!plain) return false;
    }
    return true;
}

bool DesktopWorkspace::open(const QUrl& url) {
    // A web or mail link skips the handler lookup, so for it the result is whatever openUrl says.
    if (isWebLink(url) || applicationFor(url)) return QDesktopServices::openUrl(url);
    const QString scheme = url.scheme().toLower();
    // Schemes are compared in lower case, so "Foo:" and "foo:" share one report; the link is
    // refused each time all the same.
    if (!m_reportedSchemes.contains(scheme)) {
        m_reportedSchemes.insert(scheme);
        if (m_report)
            m_report(QStringLiteral("workspace: no application opens \"%1:\" links here — not opened").arg(scheme));
    }
    return false;
}

std::optional<QString> DesktopWorkspace::applicationFor(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) return std::nullopt;
    GObjectRef<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData()));
    if (!handler) return std::nullopt;
    const QString id = fromUtf8(g_app_info_get_id(handler.object));
    // A handler can exist without an identifier, for instance one made from a bare command line;
    // it counts as none here.
    if (id.isEmpty()) return std::nullopt;
    return id;
}

std::optional<QString> DesktopWorkspace::findEntry(const QString& bundleID) const {
    const QString name = bundleID + QStringLiteral(".desktop");
    // Exact names are tried in all folders before any other spelling, so an exact match in the
    // last folder wins over a differently cased one in the first. Within a pass the order of
    // m_folders decides.
    for (const QString& folder : m_folders) {
        const QString exact = folder + u'/' + name;
        if (QFileInfo(exact).isFile() && entryAt(exact)) return exact;
    }
    // Identifiers are written in any case (com.spotify.Client): the same name
    // in another case names the same application.
    for (const QString& folder : m_folders) {
        const QStringList entries = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& entry : entries) {
            // With "com.spotify.Client" asked for, a file "com.spotify.client.desktop" is accepted
            // here. The path returned keeps the file's own spelling, which a case-sensitive file
            // system needs.
            if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
            const QString path = folder + u'/' + entry;
            if (entryAt(path)) return path;
        }
    }
    return std::nullopt;
}

std::optional<QString> DesktopWorkspace::applicationLocation(const QString& bundleID) const {
    // The identifier comes from other programs' records: it may only name a
    // file inside the folders, never a path of its own.
    if (!isPlainIdentifier(bundleID)) return std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        // The stored value is itself optional: a remembered miss returns an empty one without
        // reading the folders again.
        if (const auto it = m_found.constFind(bundleID); it != m_found.cend()) return *it;
    }
    const auto found = findEntry(bundleID);
    // The lock is not held while the folders are read, so a slow disk does not hold up other
    // threads' cached lookups. Two threads may then search for the same identifier at once; the
    // later insert simply replaces the earlier.
    std::lock_guard lock(m_mutex);
    m_found.insert(bundleID, found);
    return found;
}

QString DesktopWorkspace::displayName(const QString& path) const {
    if (const auto entry = entryAt(path)) {
        const QString name = fromUtf8(g_app_info_get_display_name(G_APP_INFO(entry.object)));
        if (!name.isEmpty()) return name;
    }
    // The fallback keeps the suffix: an unusable "/apps/foo.desktop" gives "foo.desktop".
    return QFileInfo(path).fileName();
}

QImage DesktopWorkspace::icon(const QString& path) const {
    // The icon theme and pixmaps are the main thread's.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return {};
    const auto entry = entryAt(path);
    if (!entry) return {};
    GIcon* icon = g_app_info_get_icon(G_APP_INFO(entry.object));  // owned by the entry
    QIcon found;
    if (icon && G_IS_THEMED_ICON(icon)) {
        // A themed icon lists alternative names in order of preference, ending in null; the first
        // one the current theme has is used.
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name) {
            found = QIcon::fromTheme(QString::fromUtf8(*name));
            if (!found.isNull()) break;
        }
    } else if (icon && G_IS_FILE_ICON(icon)) {
        // The path is a fresh allocation, or null when the icon's file has no local path; g_free
        // accepts both.
        char* file = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        if (file) found = QIcon(QFile::decodeName(file));
        g_free(file);
    }
    if (found.isNull()) return {};
    // The size is an upper bound: an icon that exists only in a smaller size is not scaled up.
    return found.pixmap(kIconPixels).toImage();
}

void DesktopWorkspace::reportLaunch(const QString& text) {
    // One flag serves all launch failures, whether no entry was found, the entry was unusable or
    // the start failed, so only the first of them is reported.
    if (m_reportedLaunch) return;
    m_reportedLaunch = true;
    if (m_report) m_report(text);
}

bool DesktopWorkspace::launch(const QString& bundleID) {
    const auto location = applicationLocation(bundleID);
    if (!location) {
        reportLaunch(
            QStringLiteral("workspace: no desktop entry here names \"%1\" — not started").arg(bundleID.left(200)));
        return false;
    }
    return openApplication(*location);
}

bool DesktopWorkspace::openApplication(const QString& path) {
    const auto entry = entryAt(path);
    if (!entry) {
        reportLaunch(QStringLiteral("workspace: \"%1\" is no application here — not opened").arg(path));
        return false;
    }
    // GLib requires the error pointer to be null on entry and fills it only on failure; it is then
    // ours to free, after the report has copied its message.
    GError* error = nullptr;
    // No files and no launch context are passed. True means the start was accepted, not that the
    // program goes on running.
    const bool started = g_app_info_launch(G_APP_INFO(entry.object), nullptr, nullptr, &error);
    if (!started) {
        reportLaunch(QStringLiteral("workspace: \"%1\" did not start: %2")
                         .arg(path, error ? fromUtf8(error->message) : QStringLiteral("no reason given")));
    }
    if (error) g_error_free(error);
    return started;
}

namespace {

// The picture the program puts back when nothing recorded the user's: the
// desktop's own default, which here is the schema's.
constexpr auto kSystemDefaultPicture = "/System/Library/CoreServices/DefaultDesktop.heic";

}  // namespace

void* DesktopWorkspace::background() const {
    // The flag, not the pointer, tells whether the lookup was done, so a missing schema is looked
    // up once and the null is kept.
    if (m_lookedForBackground) return m_background;
    m_lookedForBackground = true;
    m_background = GnomeSettings::open(
        GnomeSettings::kBackground,
        {GnomeSettings::kPictureUri, GnomeSettings::kPictureUriDark, GnomeSettings::kPictureOptions});
    return m_background;
}

bool DesktopWorkspace::canSetDesktopImages() {
    if (background()) return true;
    if (!m_reportedPictures) {
        m_reportedPictures = true;
        if (m_report)
            m_report(QStringLiteral("workspace: this desktop has no picture setting the program knows (%1) — the "
                                    "cover is not set as the desktop picture")
                         .arg(QLatin1String(GnomeSettings::kBackground)));
    }
    return false;
}

std::optional<QUrl> DesktopWorkspace::desktopImageURL(quint32 screen) const {
    (void)screen;  // one picture for every monitor
    auto* settings = static_cast<GSettings*>(background());
    if (!settings) return std::nullopt;
    gchar* uri = g_settings_get_string(settings, GnomeSettings::kPictureUri);
    gchar* dark = g_settings_get_string(settings, GnomeSettings::kPictureUriDark);
    // QUrl takes its own copy of the text, so both GLib strings can be freed before the checks
    // below return.
    const QUrl url(QString::fromUtf8(uri));
    // A light picture with a dark twin of its own is no one file: putting
    // back the light one alone would lose the dark one, so the program keeps
    // the desktop's settings whole instead.
    const bool pair = dark && *dark && g_strcmp0(uri, dark) != 0;
    g_free(uri);
    g_free(dark);
    if (pair || url.isEmpty() || !url.isValid()) return std::nullopt;
    return url;
}

bool DesktopWorkspace::setDesktopImageURL(const QUrl& file, quint32 screen, const DesktopImageOptions& options) {
    auto* settings = static_cast<GSettings*>(background());
    if (!settings || !file.isLocalFile()) return false;
    // The first screen's set shows on every monitor; another screen's has
    // nothing of its own to change.
    if (m_firstScreen) {
        const std::optional<quint32> first = m_firstScreen();
        // Reports success although nothing is written, so a caller that sets each screen in turn
        // sees no failure for the others. When the first screen is unknown, the write goes ahead
        // for whichever screen was named.
        if (first && *first != screen) return true;
    }
    // Compared as a path and never opened, so the file need not exist here. This must come before
    // the writes below, which would store that path as the picture.
    if (file.toLocalFile() == QLatin1String(kSystemDefaultPicture)) return GnomeSettings::resetBackground();
    // The settings hold URIs, so the percent-encoded form is stored: a space in the file's name
    // becomes "%20".
    const QByteArray uri = file.toEncoded();
    const char* fit = options.fillScreen ? "zoom" : "centered";
    // Both picture keys get the same URI, so the cover shows in light and dark style alike, and
    // desktopImageURL afterwards sees one picture instead of a pair. The fit is written first, so
    // it is already in place when the picture changes.
    return g_settings_set_string(settings, "picture-options", fit) &&
           g_settings_set_string(settings, "picture-uri", uri.constData()) &&
           g_settings_set_string(settings, "picture-uri-dark", uri.constData());
}
