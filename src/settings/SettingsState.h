#pragma once

#include "media/sources/AutomationPermission.h"
#include "model/media/Player.h"
#include "settings/SettingsSection.h"
#include "settings/preview/PreviewDirector.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class Accessibility;
class CalendarStore;
class CameraHost;
class Clock;
class CoverFlip;
class LoginItems;
class NotificationCenter;
class UserDefaults;

// What one settings or first-run window shows that lives outside its
// controls: the permissions and Keychain facts, the section shown, the
// first-run window's page and notes, and a preview director for each
// section. Every assignment of a published field announces itself through
// changed(), whether or not the value moved; the panes re-read then. The
// slow facts (saved password, enrolled face, the players' Automation) are
// read in background tasks and published on the main thread; refreshes may
// overlap, and the last to finish wins. Main thread only.
class SettingsState : public QObject {
    Q_OBJECT
public:
    // What the state reads; each service must outlive it. The three slow
    // reads run in background tasks (never on the main thread) and may
    // outlive the state, so they must hold what they use.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        NotificationCenter& notifications;
        const CalendarStore& calendar;
        const LoginItems& loginItems;
        const CameraHost& camera;
        const Accessibility& accessibility;
        // Whether a login password is saved for face unlock (asks nothing).
        std::function<bool()> passwordSaved;
        // Whether an enrolled face loads.
        std::function<bool()> faceEnrolled;
        // A player's Automation permission, asked without a prompt.
        std::function<AutomationPermission::State(Player)> permission;
        // The island's cover change, followed by the lock-screen preview.
        const CoverFlip& sharedFlip;
        // Where the previews' sample covers are kept.
        QString cacheFolder;
    };

    using Permissions = QHash<Player, AutomationPermission::State>;
    // The first-run window's pages are 0 to 2.
    static constexpr int kLastWelcomePage = 2;

    // Makes the six directors, reads the first-run page and refreshes.
    explicit SettingsState(const Services& services, QObject* parent = nullptr);
    ~SettingsState() override;

    // The published fields, in their order.
    const Permissions& permissions() const { return m_permissions; }
    bool calendarAccess() const { return m_calendarAccess; }
    bool hasPassword() const { return m_hasPassword; }
    SettingsSection section() const { return m_section; }
    void setSection(SettingsSection section);
    bool opensAtLogin() const { return m_opensAtLogin; }
    void setOpensAtLogin(bool on);
    // The lyric timing offset in seconds ("lyricsOffset").
    double offset() const { return m_offset; }
    void setOffset(double seconds);
    const std::optional<QString>& askNote() const { return m_askNote; }
    void setAskNote(const std::optional<QString>& note);
    // None until the chosen browser has been asked.
    std::optional<bool> browserAllowed() const { return m_browserAllowed; }
    void setBrowserAllowed(std::optional<bool> allowed);
    const std::optional<QString>& browserNote() const { return m_browserNote; }
    void setBrowserNote(const std::optional<QString>& note);
    bool cameraAllowed() const { return m_cameraAllowed; }
    void setCameraAllowed(bool allowed);
    bool hasFace() const { return m_hasFace; }
    bool accessibilityAllowed() const { return m_accessibilityAllowed; }
    void setAccessibilityAllowed(bool allowed);
    bool accessibilityHint() const { return m_accessibilityHint; }
    void setAccessibilityHint(bool shown);
    // Whether face unlock has all it needs: the camera, an enrolled face, a
    // saved password and the Accessibility trust.
    bool faceUnlockReady() const { return m_cameraAllowed && m_hasFace && m_hasPassword && m_accessibilityAllowed; }
    // The first-run window's page, 0 to 2; stored under "onboardingPage".
    int welcomePage() const { return m_welcomePage; }
    void setWelcomePage(int page);

    // The live preview of each section; the state owns them.
    PreviewDirector& preview(SettingsSection section) const;

    // Re-reads every fact that can change outside the window: the quick ones
    // at once, the Keychain and the players' permissions in two background
    // tasks that publish later.
    void refresh();
    // Announces a change without one of its own fields moving: a control
    // that wrote a setting the state does not hold is drawn again.
    void announce() { emit changed(); }

signals:
    void changed();

private:
    void refreshKeychain();
    void refreshPermissions();

    Services m_services;
    Permissions m_permissions;
    bool m_calendarAccess = false;
    bool m_hasPassword = false;
    SettingsSection m_section = SettingsSection::general;
    std::array<PreviewDirector*, SettingsSections::all.size()> m_previews{};
    bool m_opensAtLogin = false;
    double m_offset = 0;
    std::optional<QString> m_askNote;
    std::optional<bool> m_browserAllowed;
    std::optional<QString> m_browserNote;
    bool m_cameraAllowed = false;
    bool m_hasFace = false;
    bool m_accessibilityAllowed = false;
    bool m_accessibilityHint = false;
    int m_welcomePage = 0;
    QMetaObject::Connection m_faceObserver;
};
