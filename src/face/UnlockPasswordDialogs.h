#pragma once

#include <QString>

class Accessibility;
class Alerts;
class Application;
class UnlockPassword;
class UserDefaults;

// The alerts that set, check and forget the unlock password (the status
// menu's and the settings window's actions). Each brings the application
// forward and runs its alerts modally. Main thread only.
class UnlockPasswordDialogs {
public:
    UnlockPasswordDialogs(Alerts& alerts, Application& application, Accessibility& accessibility,
                          const UnlockPassword& password, UserDefaults& defaults);

    // One alert listing what face unlock needs and whether each is there: a
    // readable password, Accessibility trust, permission to type and the
    // setting itself; a missing one (not the setting) adds where to fix it.
    void checkUnlockSetup();
    // Asks for the login password in a masked field; a wrong one or a
    // keychain that will not keep it is said in a second alert and nothing
    // is saved. Once saved, face unlock is on, the permissions are asked
    // for and the check runs.
    void setUnlockPassword();
    // Removes the saved password, turns face unlock off and says so.
    void forgetUnlockPassword();

private:
    void showAlert(const QString& message, const QString& informative);

    Alerts& m_alerts;
    Application& m_application;
    Accessibility& m_accessibility;
    const UnlockPassword& m_password;
    UserDefaults& m_defaults;
};
