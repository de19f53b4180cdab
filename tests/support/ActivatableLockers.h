#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

// Screen lockers installed but not running, for a private bus to start on
// demand: one .service file per bus name in a folder of its own (hand it to
// DbusSession), whose program only leaves a mark that the bus started it
// (it never takes the name, so the call that asked fails).
class ActivatableLockers {
public:
    explicit ActivatableLockers(const QStringList& names);

    bool isReady() const { return m_ready; }
    QString serviceFolder() const { return m_folder.filePath("services"); }
    // The names the bus started so far, in alphabetical order, joined by ", ".
    std::string started() const;

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};
