#pragma once

#include "platform/Workspace.h"

#include <QSet>

#include <functional>

// The workspace of this desktop: web and mail links go to the desktop's
// default handlers; another scheme opens only when the desktop names an
// application for it (links into the other system's settings never do).
// Applications are not known by bundle identifier here, so none can be
// started. What cannot be done is reported once per scheme, or once for
// launching, through `report`.
class DesktopWorkspace final : public Workspace {
public:
    using Reporter = std::function<void(const QString&)>;

    explicit DesktopWorkspace(Reporter report);

    bool open(const QUrl& url) override;
    // The desktop file registered for the scheme (by the desktop's MIME
    // database); none when none is, or the database cannot be asked.
    std::optional<QString> applicationFor(const QUrl& url) const override;
    bool launch(const QString& bundleID) override;
    // None: this desktop knows no application by bundle identifier.
    std::optional<QString> applicationLocation(const QString& bundleID) const override;
    QString displayName(const QString& path) const override;
    // None: no application is located here, so none has an icon.
    QImage icon(const QString& path) const override;
    // Reported once and refused, as launching is.
    bool openApplication(const QString& path) override;

    // http, https and mailto: the links every desktop can open.
    static bool isWebLink(const QUrl& url);

private:
    Reporter m_report;
    QSet<QString> m_reportedSchemes;
    bool m_reportedLaunch = false;
};
