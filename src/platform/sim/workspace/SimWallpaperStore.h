#pragma once

#include "platform/workspace/WallpaperStore.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

class SimWorkspace;

// The desktop's store as a small JSON file of display number → picture path
// in the simulated home. Restarting the agent is only recorded, as the launch
// of the tool that would do it; the simulated agent then puts the pictures
// the store lists back on the workspace's displays, as a real one would.
class SimWallpaperStore final : public WallpaperStore {
public:
    // Where the agent applies the store, asked at each restart (none: the
    // agent applies nothing).
    using FindWorkspace = std::function<SimWorkspace*()>;

    // `path`: the store file.
    SimWallpaperStore(QString path, FindWorkspace workspace);

    std::optional<QByteArray> read(QString* problem) const override;
    bool replace(const QByteArray& bytes, QString* problem) override;
    void restartAgent() override;
    std::optional<bool> screenSaverWillHideCover() const override;

    const QString& path() const { return m_path; }
    // Each launch of the restart tool, as "tool argument".
    const QStringList& launches() const { return m_launches; }
    // A store that cannot be replaced (as on a full disk).
    void setWritable(bool writable) { m_writable = writable; }
    // The screen saver's start delay in seconds ("idleTime"); no value: not set.
    void setIdleTime(std::optional<qint64> seconds) { m_idleTime = seconds; }
    // The desktop itself writes its store: display number → picture path.
    // False, with the reason in `problem`, when the file cannot be written.
    bool setPictures(const QMap<quint32, QString>& pictures, QString* problem);

private:
    QString m_path;
    FindWorkspace m_workspace;
    QStringList m_launches;
    bool m_writable = true;
    std::optional<qint64> m_idleTime;
};
