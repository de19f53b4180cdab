#pragma once

#include "platform/workspace/Workspace.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <mutex>

// The workspace of this desktop: web and mail links go to the desktop's
// default handlers; another scheme opens only when the desktop names an
// application for it (links into the other system's settings never do).
// Applications are known by their desktop entries: an identifier names the
// entry `<identifier>.desktop` (the same name in any case where no exact one
// is) in the applications folders, so a reverse-DNS identifier that the
// desktop shares finds its application, its name and its icon, and starts it
// as the desktop's menus would. What cannot be done is reported once per
// scheme, or once for launching, through `report`.
//
// Desktop pictures go through GSettings' "org.gnome.desktop.background"
// where that schema is installed (looked up first, so a missing one never
// aborts): GNOME shows one picture on every monitor, so every screen reports
// it and only a set for the first listed screen writes it ("picture-uri",
// "picture-uri-dark", "picture-options"). A light picture with a dark twin
// of its own reports no file (only the desktop's settings as a whole bring
// both back), and the target desktop's default picture
// "/System/Library/CoreServices/DefaultDesktop.heic" puts the three keys
// back to their defaults. Without the schema pictures are unavailable, said
// once.
class DesktopWorkspace final : public Workspace {
public:
    using Reporter = std::function<void(const QString&)>;
    // The number of the first listed display, if any.
    using FirstScreen = std::function<std::optional<quint32>()>;

    // `folders`: where desktop entries lie, first found first; by default the
    // desktop's applications folders (the user's, then the system's).
    // `firstScreen`: which display's set writes the one picture; without it
    // every display's does.
    explicit DesktopWorkspace(Reporter report, QStringList folders = defaultFolders(), FirstScreen firstScreen = {});
    ~DesktopWorkspace() override;

    bool open(const QUrl& url) override;
    // The desktop entry of the default handler for the scheme; none when the
    // desktop names none.
    std::optional<QString> applicationFor(const QUrl& url) const override;
    bool launch(const QString& bundleID) override;
    // The desktop entry for `bundleID`; none for an identifier that is no
    // plain name (a path, an empty or overlong text) or has no usable entry.
    std::optional<QString> applicationLocation(const QString& bundleID) const override;
    // The entry's name for this locale; the file's own name for anything else.
    QString displayName(const QString& path) const override;
    // The entry's icon from the icon theme (or its own file), at 64 pixels;
    // a null image without one, or off the main thread.
    QImage icon(const QString& path) const override;
    // Starts the entry's program as its launch line says.
    bool openApplication(const QString& path) override;

    bool canSetDesktopImages() override;
    std::optional<QUrl> desktopImageURL(quint32 screen) const override;
    bool setDesktopImageURL(const QUrl& file, quint32 screen, const DesktopImageOptions& options) override;

    // http, https and mailto: the links every desktop can open.
    static bool isWebLink(const QUrl& url);
    static QStringList defaultFolders();
    // Whether `bundleID` can name a desktop entry: letters, digits, '.', '-'
    // and '_', not starting with '.', at most 255 characters.
    static bool isPlainIdentifier(const QString& bundleID);

private:
    // The background settings, made on first use; null without the schema.
    void* background() const;
    std::optional<QString> findEntry(const QString& bundleID) const;
    void reportLaunch(const QString& text);

    Reporter m_report;
    QStringList m_folders;
    QSet<QString> m_reportedSchemes;
    bool m_reportedLaunch = false;
    FirstScreen m_firstScreen;
    mutable void* m_background = nullptr;  // a GSettings*, kept out of this header
    mutable bool m_lookedForBackground = false;
    bool m_reportedPictures = false;
    // Identifiers already looked for: rows ask on every poll.
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::optional<QString>> m_found;
};
