#pragma once

#include "platform/stores/NotificationDatabase.h"

#include <atomic>
#include <functional>

// The database under the given home, with a Full Disk Access switch that
// tests and scenarios turn: closed, the store is unreadable even where the
// file could be read (a test running as root reads any file). Readability is
// asked from background reads, so the switch is atomic. Whatever writes the
// file in a script (a scenario event, a test) announces it, which stands
// for the file-system notice a desktop would give.
class SimNotificationDatabase final : public NotificationDatabase {
public:
    explicit SimNotificationDatabase(const QString& home) : m_path(pathUnder(home)) {}

    QString path() const override { return m_path; }
    // Access given and the file readable.
    bool isReadable() const override;

    void setFullDiskAccess(bool granted) { m_access.store(granted); }
    bool mayAppear() const override { return m_mayAppear; }
    // As on a desktop that has no Notification Centre.
    void setMayAppear(bool may) { m_mayAppear = may; }
    // Tells the watcher, if any; scripts call it after writing the file.
    bool watch(std::function<void()> changed) const override;
    void announceWritten() const;
    bool isWatched() const { return bool(m_watcher); }

private:
    QString m_path;
    std::atomic<bool> m_access{true};
    bool m_mayAppear = true;
    // Main thread only, as the scripts that write the file run there.
    mutable std::function<void()> m_watcher;
};
