#pragma once

#include "platform/workspace/Workspace.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

// There is no desktop to open anything in: tests and scenarios say which
// schemes have an application and which applications start, and every
// request is recorded in the order it was made. The installed applications
// come from a table they fill; each has a plain icon of its own colour.
// Each display has a desktop picture, kept in a small file (when one is
// named) so that a run after a crash finds what the last run set, as on a
// real desktop; every set is recorded in order.
class SimWorkspace final : public Workspace {
public:
    // `picturesFile`: where the displays' pictures are kept between runs;
    // empty keeps them in memory only.
    explicit SimWorkspace(QString picturesFile = {});

    // Web and mail links open; another scheme opens when it has an application.
    bool open(const QUrl& url) override;
    std::optional<QString> applicationFor(const QUrl& url) const override;
    // Only the applications marked launchable start.
    bool launch(const QString& bundleID) override;
    std::optional<QString> applicationLocation(const QString& bundleID) const override;
    // The table's name for an application's path, else the file's name.
    QString displayName(const QString& path) const override;
    QImage icon(const QString& path) const override;
    // Opens what the table holds, starting it when the table gives it a
    // start time; every request is recorded with launched().
    bool openApplication(const QString& path) override;

    bool canSetDesktopImages() override { return true; }
    std::optional<QUrl> desktopImageURL(quint32 screen) const override;
    // Takes any file address for any display, and records the set.
    bool setDesktopImageURL(const QUrl& file, quint32 screen, const DesktopImageOptions& options) override;

    struct PictureSet {
        quint32 display = 0;
        QString path;
        DesktopImageOptions options;
    };
    // The picture files shown, by display.
    const QMap<quint32, QString>& desktopPictures() const { return m_pictures; }
    // Every set the program made, in order.
    const QList<PictureSet>& desktopPictureSets() const { return m_pictureSets; }
    // The user put the picture at `path` on `display` (not a set of the program's).
    void setDesktopPicture(quint32 display, const QString& path);

    struct InstalledApplication {
        QString bundleID;
        QString name;  // as the file manager shows it, ".app" and all
        QString path;
        // Seconds from an open until it runs; none: an open never starts it.
        std::optional<double> startAfter = std::nullopt;
    };
    // The installed applications from now on, replacing the table.
    void setApplications(QList<InstalledApplication> applications);
    // What starts an opened application that has a start time: handed its
    // identifier and the delay (the host schedules it among the running
    // applications). None: opened applications never start.
    void setStarter(std::function<void(const QString& bundleID, double after)> starter);

    // `bundleID` handles links of `scheme` from now on (empty: no application).
    void setApplication(const QString& scheme, const QString& bundleID);
    void setLaunchable(const QString& bundleID, bool launches);

    // Every URL the program asked to open, and every application it asked to
    // start (by identifier, or by path when it opened one), whatever the
    // answer was.
    const QList<QUrl>& opened() const { return m_opened; }
    const QStringList& launched() const { return m_launched; }

private:
    void keepPictures() const;
    std::optional<InstalledApplication> installed(const QString& bundleID, const QString& path) const;

    // The table is read from background reads while a scenario may replace it.
    mutable std::mutex m_mutex;
    QList<InstalledApplication> m_installed;
    std::function<void(const QString&, double)> m_starter;
    QHash<QString, QString> m_applications;
    QSet<QString> m_launchable;
    QList<QUrl> m_opened;
    QStringList m_launched;
    QString m_picturesFile;
    QMap<quint32, QString> m_pictures;
    QList<PictureSet> m_pictureSets;
};
