#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// There is no desktop to open anything in: tests and scenarios say which
// schemes have an application and which applications start, and every
// request is recorded in the order it was made.
class SimWorkspace final : public Workspace {
public:
    // Web and mail links open; another scheme opens when it has an application.
    bool open(const QUrl& url) override;
    std::optional<QString> applicationFor(const QUrl& url) const override;
    // Only the applications marked launchable start.
    bool launch(const QString& bundleID) override;

    // `bundleID` handles links of `scheme` from now on (empty: no application).
    void setApplication(const QString& scheme, const QString& bundleID);
    void setLaunchable(const QString& bundleID, bool launches);

    // Every URL the program asked to open, and every application it asked to
    // start, whatever the answer was.
    const QList<QUrl>& opened() const { return m_opened; }
    const QStringList& launched() const { return m_launched; }

private:
    QHash<QString, QString> m_applications;
    QSet<QString> m_launchable;
    QList<QUrl> m_opened;
    QStringList m_launched;
};
