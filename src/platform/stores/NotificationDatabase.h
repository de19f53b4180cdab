#pragma once

#include <QString>

#include <functional>

// Notification Centre's database: where it lies and whether this program may
// read it. Readable only with Full Disk Access; any thread may ask.
class NotificationDatabase {
public:
    virtual ~NotificationDatabase() = default;

    // The database file, "/Library/Group Containers/group.com.apple.usernoted/db2/db"
    // under the user's home; its "-wal" and "-shm" companions lie beside it.
    virtual QString path() const = 0;
    // Whether the file at path() may be read now. False without Full Disk
    // Access or without the file; nothing may then be read from it.
    virtual bool isReadable() const = 0;
    // Whether the database may ever be found here. False on a desktop without
    // Notification Centre: no process there writes one, so nothing need keep
    // looking for it.
    virtual bool mayAppear() const { return true; }
    // Asks to be told, on the main thread, whenever the database may have
    // been made or written, so that a reader need not look for a missing
    // file on a timer; an empty function ends the watch, and a later call
    // replaces the earlier one. Answers false where nothing can tell: the
    // reader then keeps looking on its own.
    virtual bool watch(std::function<void()> changed) const {
        (void)changed;
        return false;
    }

    // The database's place under `home`.
    static QString pathUnder(const QString& home) {
        return home + QStringLiteral("/Library/Group Containers/group.com.apple.usernoted/db2/db");
    }
};
