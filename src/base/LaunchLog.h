#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The steps of the program's launch, in their fixed order, and the record of
// those taken: the delegate logs its own steps and each front door the steps
// it takes (a step that depends on a setting, the lock or the screens is
// logged only when it ran), and a scenario's state lines list their names.
class LaunchLog {
    Q_GADGET
public:
    enum class Step {
        wallpaperRestored,
        hangWatchdogStarted,
        keychainWorkQueued,
        mainPanelMade,
        islandsPlaced,
        calendarMade,
        notificationsMade,
        notificationsStarted,
        powerStarted,
        timersMade,
        clipboardMade,
        dropWindowMade,
        screensObserved,
        scanControllerMade,
        mediaMade,
        batteryMade,
        keyTapMade,
        keyTapStarted,
        keyRetryStarted,
        statusItemMade,
        settingsHooksInstalled,
        settingsRequestsObserved,
        moveToApplicationsOffered,
        onboardingShown,
        passwordAccessAsked,
        statusMenuBuilt,
        loginItemRegistered,
    };
    Q_ENUM(Step)

    // Records the step and logs it ("launch: calendarMade").
    void did(Step step);
    const QList<Step>& steps() const { return m_steps; }
    // The step's name, as the state lines give it ("calendarMade").
    static QString name(Step step);

private:
    QList<Step> m_steps;
};
