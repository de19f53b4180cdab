#pragma once

#include <QPointer>

#include "settings/SettingsActions.h"

class AppDelegate;
class Clock;
class Screens;
class UserDefaults;

// Fills the settings hooks (the settings window's and onboarding's switches
// and the face and battery actions) with what the front doors do.
// Every hook holds the delegate weakly, so the table never keeps it alive;
// once it is gone, a switch still stores its setting, whatever needs a
// controller is skipped and the answering hooks say off.
class SettingsHooks {
public:
    // The services must outlive the table made from them.
    SettingsHooks(AppDelegate& delegate, UserDefaults& defaults, Clock& clock, Screens& screens);

    SettingsActions actions() const;

private:
    QPointer<AppDelegate> m_delegate;
    UserDefaults& m_defaults;
    Clock& m_clock;
    Screens& m_screens;
};
