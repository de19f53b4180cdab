#pragma once

#include "platform/workspace/ApplicationBundle.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Bundles as folders in a scratch folder, each with an `Info.json` {"id"}.
// Paths are the system's ("/Applications/Halvane.app"); each stands for the
// same path under the scratch folder. The Trash is the scratch folder's
// ".Trash". Trashing and copying can be made to fail; relaunches are
// recorded. Without a placed bundle the program runs from none.
class SimApplicationBundle final : public ApplicationBundle {
public:
    SimApplicationBundle();

    QString bundlePath() const override { return m_bundle; }
    QString applicationsFolder() const override { return QStringLiteral("/Applications"); }
    bool exists(const QString& path) const override;
    QString identifier(const QString& path) const override;
    bool trash(const QString& path, QString* problem) override;
    bool copyTree(const QString& from, const QString& to, QString* problem) override;
    bool relaunchAfterExit(const QString& path) override;

    // Places a bundle with that identifier at `path` (a system path); false
    // when it cannot be made.
    bool place(const QString& path, const QString& id);
    // The running copy: a bundle placed at `path`.
    bool placeRunning(const QString& path, const QString& id);
    // What stands at `path` in the scratch folder.
    QString scratchPath(const QString& path) const;
    // The names in the Trash and in the Applications folder.
    QStringList trashed() const;
    QStringList applications() const;
    const QStringList& relaunches() const { return m_relaunches; }
    // A failure's description for every later trash or copy; empty: they work.
    void setTrashFailure(const QString& description) { m_trashFailure = description; }
    void setCopyFailure(const QString& description) { m_copyFailure = description; }
    // Told of each relaunch as it is asked for: the process ends right after.
    void setOnRelaunch(std::function<void()> told) { m_onRelaunch = std::move(told); }

private:
    QTemporaryDir m_scratch;
    QString m_bundle;
    QString m_trashFailure;
    QString m_copyFailure;
    QStringList m_relaunches;
    std::function<void()> m_onRelaunch;
};
