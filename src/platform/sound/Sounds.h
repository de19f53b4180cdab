#pragma once

#include <QString>
#include <QStringList>

// The named alert sounds the program offers (for the timer's end, a
// meeting's reminder, a settings sample) and playing one. Called on the main
// thread.
class Sounds {
public:
    virtual ~Sounds() = default;

    // The names the user can choose, sorted.
    virtual QStringList names() const = 0;
    // Starts the named sound and returns at once; whether a sound started.
    // False for a name with no sound and when nothing can play here (no
    // sound device): then nothing plays, and that is not a failure.
    virtual bool play(const QString& name) = 0;

    // The alert names with the desktop sound theme's event each one plays,
    // sorted by name; the event chosen is the one closest in character.
    struct Entry {
        const char* name;
        const char* themeEvent;
    };
    static const QList<Entry>& table();
    // The theme event for `name`; empty when the name has none.
    static QString themeEvent(const QString& name);
    // Every name of the table, sorted.
    static QStringList tableNames();
};
