/*
 * Runs the unlock password's dialogs from first entry to removal. Setting one follows a fixed
 * chain: masked field, account check, keychain save, setting on, permission requests, then the
 * same readiness check that can be run by itself. A failure ends the chain with an alert, a cancel
 * without one, both before the setting is touched. The objects it works on are held by reference
 * and must outlive it.
 */
#include "face/UnlockPasswordDialogs.h"

#include <QStringList>
#include <algorithm>

#include "base/SettingsKeys.h"
#include "face/UnlockPassword.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/session/Secret.h"

UnlockPasswordDialogs::UnlockPasswordDialogs(Alerts& alerts, Application& application, Accessibility& accessibility,
                                             const UnlockPassword& password, UserDefaults& defaults)
    : m_alerts(alerts),
      m_application(application),
      m_accessibility(accessibility),
      m_password(password),
      m_defaults(defaults) {}

void UnlockPasswordDialogs::showAlert(const QString& message, const QString& informative) {
    m_application.activate();
    m_alerts.run(Alert{message, informative, {}, false, {}, {}});
}

void UnlockPasswordDialogs::checkUnlockSetup() {
    // Passing true lets the Keychain show its dialog, so the check may ask for access before it
    // reports.
    const bool readable = m_password.load(true).has_value();  // the password itself is dropped at once
    // The first character of each line also decides the verdict below: ✗ counts as missing, ✓ and
    // – do not. With three ✓ and the setting off, the title still says ready.
    const QStringList lines{
        readable ? QStringLiteral("✓ Password readable from Keychain")
                 : QStringLiteral("✗ No password, or Keychain access denied"),
        m_accessibility.isTrusted() ? QStringLiteral("✓ Accessibility allowed")
                                    : QStringLiteral("✗ Accessibility not allowed"),
        m_accessibility.canPostEvents() ? QStringLiteral("✓ Can type on the lock screen")
                                        : QStringLiteral("✗ Keystroke permission missing"),
        Settings::faceUnlockEnabled.read(m_defaults, false) ? QStringLiteral("✓ Unlock with Face is on")
                                                            : QStringLiteral("– Unlock with Face is off"),
    };
    QString informative = lines.join(QLatin1Char('\n'));
    // Switched off is a choice, not something missing.
    const bool ready = std::none_of(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.startsWith(QStringLiteral("✗")); });
    if (!ready)
        informative += QStringLiteral(
            "\n\nIn System Settings → Privacy & Security → Accessibility, turn Halvane on. After a rebuild, remove it "
            "with − and add it again, then run this check once more.");
    showAlert(ready ? QStringLiteral("Face unlock is ready") : QStringLiteral("Face unlock isn't ready yet"),
              informative);
}

// The password is read from a masked field, which is emptied as it is read;
// it lives only in a Secret (wiped when dropped), is checked against the
// account and goes nowhere but the keychain. It is never logged or shown.
void UnlockPasswordDialogs::setUnlockPassword() {
    m_application.activate();
    SecureField field(QStringLiteral("Mac login password"), QSizeF(260, 24));
    const Alert alert{
        QStringLiteral("Set unlock password"),
        QStringLiteral("Enter your Mac login password. It's checked against your account, saved in your Keychain, and "
                       "typed into the lock screen only when your face matches. A good face match alone will then "
                       "unlock this Mac — use Forget unlock password to turn that off."),
        {QStringLiteral("Save"), QStringLiteral("Cancel")},
        true,
        {},
        {}};
    const int answer = m_alerts.run(alert, &field);
    // Taken before the answer is looked at, so a cancelled dialog empties the field too.
    Secret password = field.take();
    // Only answer 0 goes on; with any other, the Secret is dropped unchecked.
    if (answer != 0) return;

    if (!m_password.isCorrect(password)) {
        // Wiped before the alert, which would otherwise keep the password in memory until the user
        // closes it.
        password.wipe();
        showAlert(QStringLiteral("That isn't your Mac login password"), QStringLiteral("Nothing was saved."));
        return;
    }
    const bool saved = m_password.save(password);
    // The keychain has taken the password or refused it; either way this copy isn't needed during
    // the alerts that follow.
    password.wipe();
    if (!saved) {
        showAlert(QStringLiteral("Couldn't save to the Keychain"), QStringLiteral("Nothing was saved."));
        return;
    }
    // Written before the check below, which reads this setting back and would otherwise list face
    // unlock as off.
    Settings::faceUnlockEnabled.write(m_defaults, true);
    m_accessibility.requestTrust();
    m_accessibility.requestPostEvents();
    checkUnlockSetup();
}

void UnlockPasswordDialogs::forgetUnlockPassword() {
    // Whatever the keychain answers, the password is gone afterwards.
    m_password.remove();
    // The setting is stored apart from the password and would otherwise stay on with nothing to
    // type.
    Settings::faceUnlockEnabled.write(m_defaults, false);
    showAlert(QStringLiteral("Unlock password deleted"),
              QStringLiteral("It's removed from your Keychain. Face scans go back to asking for Touch ID."));
}
