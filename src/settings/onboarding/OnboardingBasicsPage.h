#pragma once

#include "settings/onboarding/PermissionFlows.h"

#include <QString>
#include <QWidget>

class Accessibility;
class Application;
class Clock;
class RunningApplications;
class SettingsState;
class Workspace;
struct SettingsActions;

namespace SettingsKit {
class Step;
}

// The first permission page of the first-run window: everything is
// optional, then four rows, Accessibility, the players' Automation, the
// browser's Automation with its JavaScript switch, and the calendar. Each
// row reads its facts from the window's state, drawn again whenever the
// state changes; its button asks macOS (starting a player or a browser when
// none runs) and leaves notes in the state while a step is under way or
// needs the user. Main thread only.
class OnboardingBasicsPage : public QWidget {
    Q_OBJECT
public:
    // Each must outlive the page.
    struct Services {
        Clock& clock;
        // The trust the first row asks for, and the desktop's settings it opens.
        Accessibility& accessibility;
        Workspace& workspace;
        // Where a started player or browser is looked for, and the
        // application brought forward once they answered.
        RunningApplications& running;
        Application& application;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the page.
    OnboardingBasicsPage(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    // Reads every row again from the state.
    void sync();

    static constexpr int kSpacing = 14;

    static inline const QString kTitle = QStringLiteral("Everything here is optional.");
    static inline const QString kExplanation = QStringLiteral(
        "The notch shows music, files, timers and more with no permissions at all. Each step below switches on one "
        "extra feature. You can change any of it later in Settings.");
    static inline const QString kAccessibilityWhy = QStringLiteral(
        "Lets you click the cover and buttons on the lock screen, lets the notch replace the volume and brightness "
        "panel, and lets face unlock type your password.");
    static inline const QString kAccessibilityHint = QStringLiteral(
        "In the list that just opened, switch Halvane on. This window then comes back by itself with a green tick.");
    static inline const QString kPlayersWhy =
        QStringLiteral("Shows what's playing and lets the notch play, pause and skip. macOS asks once per app.");
    static inline const QString kBrowserWhy = QStringLiteral(
        "For YouTube and other sites in Chrome, Brave, Edge, Arc or Safari. Click Ask and allow it, then turn on "
        "\"Allow JavaScript from Apple Events\": in Chrome it's View → Developer, in Safari the Develop menu (enable "
        "it in Safari Settings → Advanced).");
    static inline const QString kCalendarWhy =
        QStringLiteral("Shows what's next and announces events. Read-only; nothing is saved.");

private:
    void turnOnAccessibility();
    void allowCalendar();

    SettingsState& m_state;
    Clock& m_clock;
    Accessibility& m_accessibility;
    Workspace& m_workspace;
    const SettingsActions& m_actions;
    PermissionFlows::Services m_flows;
    SettingsKit::Step* m_trust;
    SettingsKit::Step* m_players;
    SettingsKit::Step* m_browser;
    SettingsKit::Step* m_calendar;
};
