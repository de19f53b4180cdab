#pragma once

#include <QString>
#include <QWidget>

class Clock;
class SettingsState;
struct SettingsActions;

namespace SettingsKit {
class Badge;
class Step;
}  // namespace SettingsKit

// The first-run window's face page: what face unlock needs, in the order it
// can be had (the camera, an enrolled face, the saved login password) and
// Accessibility, which is turned on from the first page; a badge reads
// "Ready" once all four are in place. A row offers its button only once the
// rows before it allow it. Drawn again whenever the state changes. Main
// thread only.
class OnboardingFacePage : public QWidget {
    Q_OBJECT
public:
    // Each must outlive the page.
    struct Services {
        Clock& clock;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the page.
    OnboardingFacePage(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    void sync();

    static constexpr int kSpacing = 12;

    static inline const QString kTitle = QStringLiteral("Face unlock");
    static inline const QString kExplanation = QStringLiteral(
        "Unlocks your Mac when it sees your face, using the camera. It's a convenience, weaker than your password "
        "or Touch ID: an ordinary camera can't tell a face from a good fake. Skip it if you'd rather not.");
    static inline const QString kCameraWhy =
        QStringLiteral("Only used for face unlock. Nothing is recorded or sent anywhere.");
    static inline const QString kFaceWhy = QStringLiteral(
        "Look at the notch at the top of your screen and follow it. Only numbers describing your face are kept, no "
        "pictures.");
    static inline const QString kPasswordWhy = QStringLiteral(
        "Face unlock types it for you on the lock screen. It's checked, then kept in your Keychain. The first unlock "
        "asks for your Keychain password once: choose Always Allow.");
    static inline const QString kAccessibilityWhy =
        QStringLiteral("Also needed to type the password. Go Back to step 1 to turn it on.");

private:
    void allowCamera();

    SettingsState& m_state;
    Clock& m_clock;
    const SettingsActions& m_actions;
    SettingsKit::Badge* m_badge;
    SettingsKit::Step* m_cameraRow;
    SettingsKit::Step* m_faceRow;
    SettingsKit::Step* m_passwordRow;
    SettingsKit::Step* m_trustRow;
};
