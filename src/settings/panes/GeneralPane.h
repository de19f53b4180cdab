#pragma once

#include "settings/kit/Pane.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Alerts;
class LoginItems;
class QCheckBox;
class QVBoxLayout;
class Screens;
class SettingsState;
class SystemLog;
class UserDefaults;
struct SettingsActions;

// The General section: which displays carry an island, the island's style,
// auto-hide, opening at login, the clock and the reset of every setting.
// Each control reads where its value lives (a setting, the screen choice,
// the login-item service) and writes straight back there, then refreshes
// the state so it is drawn with what it now reads. Main thread only.
class GeneralPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // Each must outlive the pane.
    struct Services {
        UserDefaults& defaults;
        const Screens& screens;
        LoginItems& loginItems;
        SystemLog& systemLog;
        Alerts& alerts;
        const SettingsActions& actions;
        // Clears the settings and starts the program afresh.
        std::function<void()> resetSettings;
    };

    GeneralPane(Services services, SettingsState& state, QWidget* parent = nullptr);

private:
    // One checkbox per display, made again when the displays change.
    void syncScreens(QWidget& box);
    void setOpensAtLogin(bool on);
    void confirmReset();

    Services m_services;
    SettingsState& m_state;
    QList<QCheckBox*> m_screenBoxes;
    QStringList m_screenNames;
};
