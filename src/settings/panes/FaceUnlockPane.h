#pragma once

#include "settings/kit/Pane.h"

#include <QString>

#include <functional>

class Accessibility;
class Clock;
class FaceUnlockStep;
class SettingsState;
class UserDefaults;
class Workspace;
struct SettingsActions;
class QWidget;

// The Face Unlock section: a checklist of the four things face unlock needs
// (camera access, an enrolled face, the saved login password,
// Accessibility), each with a way to get it; the three face-unlock
// switches; the buttons that enrol, scan, delete, save, forget and check;
// and the iPhone's camera for when the lid is closed. It keeps nothing of its
// own: the ticks come from the settings state, the switches from the
// stored settings, and every action goes to a setting or a settings hook.
// Main thread only; the camera's answer comes back to it there.
class FaceUnlockPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // The checklist's footer, all done and not.
    static const QString kAllSet;
    static const QString kNotAllSet;
    // The password row's note, with a password saved and without.
    static const QString kPasswordNote;
    static const QString kNoPasswordNote;

    static constexpr int kChecklistSpacing = 8;
    static constexpr int kButtonSpacing = 8;

    // Each must outlive the pane.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        // The Accessibility trust the checklist asks for, and the desktop's
        // settings it opens.
        Accessibility& accessibility;
        Workspace& workspace;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the pane.
    FaceUnlockPane(const Services& services, SettingsState& state, QWidget* parent = nullptr);

private:
    QWidget* checklist();
    FaceUnlockStep* step(const QString& name, const QString& title, const QString& buttonTitle,
                         std::function<void()> run);
    void addSwitches();
    void addPasswordAndFace();
    void addLidClosed();
    // Asks for the camera (the desktop asks the user only while undecided),
    // then refreshes the state once the answer is back on the main thread.
    void allowCamera();

    Services m_services;
    SettingsState& m_state;
};
