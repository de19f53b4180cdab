#pragma once

#include "settings/kit/Pane.h"

#include <QList>
#include <QString>

class Clock;
class SettingsState;
class Sounds;
class UserDefaults;
class Workspace;
struct SettingsActions;

// The Calendar & Timer section: the calendar in the island (asking for
// calendar access), the way to the desktop's Internet Accounts, the timer
// lengths the timer card offers, and the sound and repetition of the
// timer's end. The timer settings are read and written through
// TimerSettings, except the sound, read and written here. Main thread only.
class CalendarPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // The calendar row's note with and without calendar access.
    static const QString kAccessNote;
    static const QString kNoAccessNote;
    // Where "Add Account…" leads: Internet Accounts in System Settings.
    static const QString kAccountsLink;
    // The circles of a row of lengths.
    static constexpr int kPerRow = 7;

    // Each must outlive the pane.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        // The alert sounds the timer's pop-up offers and samples.
        Sounds& sounds;
        // Opens Internet Accounts.
        Workspace& workspace;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the pane.
    CalendarPane(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    // The presets after a click on the circle of `minutes`: a length shown
    // is hidden (every entry of it) unless it is the only length shown,
    // which stays; a length not shown is added.
    static QList<double> clicked(const QList<double>& presets, double minutes);

private:
    QWidget* lengths(const Services& services, SettingsState& state);
};
