/*
 * Gathers the facts the settings and first-run panes show and announces them through changed().
 * Quick facts are read directly in refresh(); the Keychain facts and the players' permissions are
 * read in background tasks, which carry plain values back to the main thread and assign the fields
 * there. Those tasks hold copies of the read functions and a guarded pointer to the state, so they
 * may finish after it is gone.
 */
#include "settings/SettingsState.h"

#include "base/SettingsKeys.h"
#include "platform/CameraHost.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/session/LoginItems.h"
#include "platform/stores/CalendarStore.h"

#include <QPointer>

namespace {
const QString kFaceChanged = QStringLiteral("faceChanged");

std::size_t sectionIndex(SettingsSection section) { return std::size_t(section); }
}  // namespace

SettingsState::SettingsState(const Services& services, QObject* parent) : QObject(parent), m_services(services) {
    const PreviewDirector::Services previews{services.clock, services.defaults, services.accessibility,
                                             services.sharedFlip, services.cacheFolder};
    for (const SettingsSection section : SettingsSections::all)
        m_previews[sectionIndex(section)] = new PreviewDirector(SettingsSections::scene(section), previews, this);
    // A page outside the window's three (a hand-edited file) opens the first.
    const qint64 page = Settings::onboardingPage.read(services.defaults, 0);
    // The range is checked on the 64-bit value before the cast: 4294967297 would otherwise shrink
    // to 1 and pass as a real page. The stored value is left as it is.
    m_welcomePage = page >= 0 && page <= kLastWelcomePage ? int(page) : 0;
    // Nobody can be connected to changed() yet, so whoever makes the state has to read its fields
    // once after construction.
    refresh();
    // The face is enrolled or deleted elsewhere (the scan controller, the
    // Face Unlock pane): its Keychain fact is read again.
    m_faceObserver = services.notifications.observe(kFaceChanged, this, [this] {
        // Hops to the main thread, where the state's fields belong, and looks at the guarded
        // pointer only there, since the state may be gone by the time the call runs.
        m_services.clock.onMain([self = QPointer(this)] {
            if (self) self->refreshKeychain();
        });
    });
}

// Background tasks still running are not waited for; their results are dropped once the guarded
// pointer is null. The preview directors are children and go with the QObject base.
SettingsState::~SettingsState() { disconnect(m_faceObserver); }

PreviewDirector& SettingsState::preview(SettingsSection section) const { return *m_previews[sectionIndex(section)]; }

void SettingsState::setSection(SettingsSection section) {
    m_section = section;
    emit changed();
}

void SettingsState::setOpensAtLogin(bool on) {
    m_opensAtLogin = on;
    emit changed();
}

// Changes only the value shown. Unlike setWelcomePage() it writes nothing to the defaults, so
// storing the offset is up to the caller.
void SettingsState::setOffset(double seconds) {
    m_offset = seconds;
    emit changed();
}

void SettingsState::setAskNote(const std::optional<QString>& note) {
    m_askNote = note;
    emit changed();
}

void SettingsState::setBrowserAllowed(std::optional<bool> allowed) {
    m_browserAllowed = allowed;
    emit changed();
}

void SettingsState::setBrowserNote(const std::optional<QString>& note) {
    m_browserNote = note;
    emit changed();
}

void SettingsState::setCameraAllowed(bool allowed) {
    m_cameraAllowed = allowed;
    emit changed();
}

void SettingsState::setAccessibilityAllowed(bool allowed) {
    m_accessibilityAllowed = allowed;
    emit changed();
}

void SettingsState::setAccessibilityHint(bool shown) {
    m_accessibilityHint = shown;
    emit changed();
}

// The page is not checked here, so callers must pass 0 to 2; a stored 3 would open page 0 next
// time. The announcement comes before the write, so a directly connected slot still finds the old
// page in the defaults.
void SettingsState::setWelcomePage(int page) {
    m_welcomePage = page;
    emit changed();
    // So the first-run window opens again where the user left it.
    Settings::onboardingPage.write(m_services.defaults, page);
}

// changed() goes out after each quick fact, so a listener can run while later ones still hold
// their old values and must cope with a half-refreshed state.
void SettingsState::refresh() {
    refreshKeychain();
    // Anything short of full access counts as no access.
    m_calendarAccess = m_services.calendar.authorizationStatus() == CalendarAuthorization::fullAccess;
    emit changed();
    refreshPermissions();
    m_opensAtLogin = m_services.loginItems.isRegistered();
    emit changed();
    setOffset(Settings::lyricsOffset.read(m_services.defaults, 0.0));
    setCameraAllowed(m_services.camera.permission() == CameraHost::Permission::authorized);
    setAccessibilityAllowed(m_services.accessibility.isTrusted());
}

// The read functions are copied into the task, so it needs nothing from the state while it runs.
// The clock is held by reference and must outlive the task.
void SettingsState::refreshKeychain() {
    Clock& clock = m_services.clock;
    clock.inBackground(
        [&clock, self = QPointer(this), saved = m_services.passwordSaved, enrolled = m_services.faceEnrolled] {
            // A read function that was not supplied counts as false.
            const bool password = saved && saved();
            const bool face = enrolled && enrolled();
            clock.onMain([self, password, face] {
                if (!self) return;
                // A fact that stayed as it was is not announced again.
                if (self->m_hasPassword != password) {
                    // Each fact is announced on its own: when both moved, the first announcement
                    // shows the new password fact beside the old face fact.
                    self->m_hasPassword = password;
                    emit self->changed();
                }
                if (self->m_hasFace != face) {
                    self->m_hasFace = face;
                    emit self->changed();
                }
            });
        });
}

void SettingsState::refreshPermissions() {
    Clock& clock = m_services.clock;
    clock.inBackground([&clock, self = QPointer(this), permission = m_services.permission] {
        const auto ask = [&permission](Player player) {
            // Without a permission function both players are reported as not asked yet.
            return permission ? permission(player) : AutomationPermission::State::notAsked();
        };
        const AutomationPermission::State spotify = ask(Player::spotify);
        const AutomationPermission::State music = ask(Player::music);
        clock.onMain([self, spotify, music] {
            if (!self) return;
            // Replaces the whole table at once, so no listener sees one player's new answer beside
            // the other's old one. It is announced even when nothing moved.
            self->m_permissions = Permissions{{Player::spotify, spotify}, {Player::music, music}};
            emit self->changed();
        });
    });
}
