#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The desktop's workspace: opening a link in the application that handles
// it, asking which application handles a kind of link, and starting an
// application. Called on the main thread.
class Workspace {
public:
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
};
