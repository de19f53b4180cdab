#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

// The desktop's workspace: opening a link in the application that handles
// it, asking which application handles a kind of link, and starting an
// application, what it knows of the installed applications, and the desktop
// picture of each display. Called on the main thread, except the three
// questions about installed applications, which any thread may ask.
class Workspace {
public:
    // How a desktop picture meets its screen: scaled up or down, keeping its
    // proportions, until it covers the screen, the overflow cut off.
    struct DesktopImageOptions {
        bool fillScreen = true;
        bool allowClipping = true;
        bool operator==(const DesktopImageOptions&) const = default;
    };

    virtual ~Workspace() = default;

    // Opens `url` in the application that handles its scheme (web links in
    // the default browser). False when nothing here can open it; the link
    // is then simply not opened.
    virtual bool open(const QUrl& url) = 0;
    // The application that opens links of `url`'s scheme, or none when no
    // application handles that scheme.
    virtual std::optional<QString> applicationFor(const QUrl& url) const = 0;
    // Starts the application with `bundleID`; whether it started. False when
    // no such application is installed or applications cannot be started here.
    virtual bool launch(const QString& bundleID) = 0;

    // Where the installed application with `bundleID` lies; none when no such
    // application is installed or applications are not known by identifier here.
    virtual std::optional<QString> applicationLocation(const QString& bundleID) const = 0;
    // The name the file manager shows for the file at `path`; the file's own
    // name when it knows no other.
    virtual QString displayName(const QString& path) const = 0;
    // The icon of the application at `path`; a null image when it has none.
    virtual QImage icon(const QString& path) const = 0;
    // Opens the application at `path` without bringing it forward; whether
    // it was asked to open. False when nothing lies there or applications
    // cannot be opened here.
    virtual bool openApplication(const QString& path) = 0;

    // Whether this desktop lets the program set its pictures. False where it
    // has no picture setting the program knows; the desktop form says so once.
    virtual bool canSetDesktopImages() { return false; }
    // The picture the desktop shows on the display `screen` (a display
    // number); none when it shows no picture file or cannot say.
    virtual std::optional<QUrl> desktopImageURL(quint32 screen) const {
        (void)screen;
        return std::nullopt;
    }
    // Shows the picture file `file` on the display `screen`; whether the
    // desktop took it. False where pictures cannot be set here.
    virtual bool setDesktopImageURL(const QUrl& file, quint32 screen, const DesktopImageOptions& options) {
        (void)file;
        (void)screen;
        (void)options;
        return false;
    }
};
