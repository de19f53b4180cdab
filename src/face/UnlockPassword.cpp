/*
 * Keeps one password per account in the keychain and, in the settings store, the flags around it.
 * A loaded password passes a UTF-8 test before a caller gets it. Two jobs deal with access:
 * resealIfNeeded() writes the item again under the access rule, and askForAccessIfNeeded() starts
 * a delayed background read that may show the dialog. That read works from Shared, which the task
 * co-owns.
 */
#include "face/UnlockPassword.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/session/LocalDirectory.h"

#include <QStringDecoder>

#include <mutex>
#include <vector>

// Services holds references, so this copy owns none of them: they must outlive both the
// UnlockPassword and any request still waiting.
struct UnlockPassword::Shared {
    explicit Shared(const Services& given) : services(given) {}
    Services services;
    // Whether a delayed access request is running; read and set in one step.
    std::mutex mutex;
    bool asking = false;
};

namespace {

bool isValidUtf8(const Secret& secret) {
    if (secret.isEmpty()) return true;
    // Stateless makes the call stand alone: a sequence cut off at the end isn't held over for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded into a buffer of our own, wiped at once: only validity is wanted.
    std::vector<QChar> buffer(size_t(decoder.requiredSpace(secret.size())));
    QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(secret.data(), secret.size()));
    // The size is in bytes, two to a QChar: a buffer of 10 units wipes 20.
    wipeBytes(buffer.data(), qsizetype(buffer.size() * sizeof(QChar)));
    return !decoder.hasError() && end != nullptr;
}

}  // namespace

UnlockPassword::UnlockPassword(const Services& services) : m_shared(std::make_shared<Shared>(services)) {}

UnlockPassword::~UnlockPassword() = default;

Keychain::Query UnlockPassword::baseQuery() const { return {kService, m_shared->services.directory.currentUser()}; }

bool UnlockPassword::isSaved() const { return m_shared->services.keychain.attributes(baseQuery()).has_value(); }

std::optional<Secret> UnlockPassword::load(bool prompt) const {
    auto secret = m_shared->services.keychain.read(baseQuery(), prompt);
    // A password that doesn't decode counts as none, so callers handle one case only.
    if (!secret || !isValidUtf8(*secret)) return std::nullopt;
    return secret;
}

bool UnlockPassword::save(const Secret& password, const std::optional<Keychain::Access>& access) const {
    // The keychain replaces the item in one write, so a failed save keeps the
    // old password rather than leaving none.
    return m_shared->services.keychain.save(baseQuery(), kLabel, password, access);
}

bool UnlockPassword::save(const Secret& password) const {
    // A refused save leaves the old password in place, so its suspect mark must stay too.
    if (!save(password, signatureAccess())) return false;
    // A new password earns a new try at the lock screen.
    Settings::unlockPasswordSuspect.remove(m_shared->services.defaults);
    return true;
}

bool UnlockPassword::isSuspect() const {
    return Settings::unlockPasswordSuspect.read(m_shared->services.defaults, false);
}

void UnlockPassword::markSuspect() const { Settings::unlockPasswordSuspect.write(m_shared->services.defaults, true); }

void UnlockPassword::remove() const { m_shared->services.keychain.remove(baseQuery()); }

bool UnlockPassword::isCorrect(const Secret& password) const {
    return m_shared->services.directory.isPassword(password);
}

bool UnlockPassword::scansOnLock() const { return scansOnLock(m_shared->services.defaults); }

bool UnlockPassword::requiresBlink() const { return requiresBlink(m_shared->services.defaults); }

bool UnlockPassword::scansOnLock(const UserDefaults& defaults) { return Settings::scanOnLock.read(defaults, true); }

bool UnlockPassword::requiresBlink(const UserDefaults& defaults) {
    return Settings::faceRequireBlink.read(defaults, true);
}

void UnlockPassword::setScansOnLock(UserDefaults& defaults, bool on) { Settings::scanOnLock.write(defaults, on); }

void UnlockPassword::setRequiresBlink(UserDefaults& defaults, bool on) {
    Settings::faceRequireBlink.write(defaults, on);
}

std::optional<Keychain::Access> UnlockPassword::signatureAccess() { return Keychain::Access{kLabel}; }

void UnlockPassword::resealIfNeeded() const {
    UserDefaults& defaults = m_shared->services.defaults;
    // Both tests come before load(true) because neither brings up a dialog: a sealed or absent
    // password costs the user no question.
    if (Settings::unlockPasswordSealed.read(defaults, false) || !isSaved()) return;
    std::optional<Secret> password = load(true);
    // Nothing read: the flag stays unset, so the next launch tries again.
    if (!password) return;
    // The two-argument save leaves the suspect mark alone: the same password written again earns
    // no new try.
    if (save(*password, signatureAccess())) {
        Settings::unlockPasswordSealed.write(defaults, true);
        ScanLog::write(QStringLiteral("keychain: unlock password re-saved; rebuilds will stop asking for access"));
        return;
    }
    // The sealed flag stays unset on this path even when the write succeeds, so a later call tries
    // the rule again.
    if (save(*password, std::nullopt))
        ScanLog::write(QStringLiteral("keychain: could not attach the signature rule; password put back as it was"));
    else
        ScanLog::write(QStringLiteral("keychain: WARNING the unlock password could not be written back"));
}

void UnlockPassword::askForAccessIfNeeded() {
    const Services& services = m_shared->services;
    if (!Settings::faceUnlockEnabled.read(services.defaults, false)) return;
    // The shared state, not this object, goes into the tasks: the request
    // may outlive its asker.
    services.clock.after(kAskDelay, [shared = m_shared] {
        shared->services.clock.inBackground([shared] {
            {
                // Held for the test and set only, not during the keychain calls, so a second task
                // returns at once instead of waiting behind an open dialog.
                std::lock_guard lock(shared->mutex);
                if (shared->asking) return;
                shared->asking = true;
            }
            Keychain& keychain = shared->services.keychain;
            // Built here rather than by baseQuery(), since the UnlockPassword may be gone by now.
            const Keychain::Query query{kService, shared->services.directory.currentUser()};
            // Attributes without a quiet read mean the item exists but needs the dialog; a missing
            // or readable one asks nothing.
            if (keychain.attributes(query) && !keychain.read(query, false)) {
                ScanLog::write(QStringLiteral("keychain: asking for access to the unlock password"));
                keychain.read(query, true);  // only the access matters; the password read is dropped
            }
            std::lock_guard lock(shared->mutex);
            shared->asking = false;
        });
    });
}
