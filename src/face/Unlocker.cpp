#include "face/Unlocker.h"

#include "face/UnlockPassword.h"
#include "platform/input/Accessibility.h"
#include "platform/input/KeyEvents.h"
#include "platform/session/ScreenLock.h"
#include "platform/session/Secret.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <vector>

namespace {

const QString kNotLocked = QStringLiteral("screen not locked");
const QString kNoPermission = QStringLiteral("Accessibility permission missing");
const QString kNeedsAccess = QStringLiteral("password needs Keychain access; asking after you unlock");
const QString kMoved = QStringLiteral("unlocked or focus moved before typing");
const QString kEventFailed = QStringLiteral("event creation failed");

// UTF-16 text that is overwritten when it goes: the password's and each
// character's, which must leave no copy behind.
class WipedText {
public:
    explicit WipedText(qsizetype size) : m_units(size_t(size)) {}
    ~WipedText() { wipeBytes(m_units.data(), qsizetype(m_units.size() * sizeof(char16_t))); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;

    char16_t* data() { return m_units.data(); }

private:
    std::vector<char16_t> m_units;
};

// Gives the event source back on every way out.
class HeldSource {
public:
    explicit HeldSource(KeyEvents& keys) : m_keys(keys), m_source(keys.makeSource()) {}
    ~HeldSource() { m_keys.releaseSource(m_source); }
    HeldSource(const HeldSource&) = delete;
    HeldSource& operator=(const HeldSource&) = delete;

    bool isValid() const { return m_source != 0; }
    // A key-down and its key-up; false at the first that can't be made.
    bool press(quint16 key, const char16_t* units = nullptr, int count = 0) {
        return m_keys.post(m_source, key, true, units, count) && m_keys.post(m_source, key, false, units, count);
    }

private:
    KeyEvents& m_keys;
    KeyEvents::Source m_source;
};

}  // namespace

Unlocker::Unlocker(Services services) : m_services(std::move(services)) {}

bool Unlocker::isScreenLocked(const ScreenLock& lock) { return lock.isLocked(); }

Unlocker::FocusReport Unlocker::focusIsLoginPassword() const {
    const Accessibility::Focus focus = m_services.accessibility.focusedElement();
    if (!focus.element) return {false, QStringLiteral("no focused field (AX error %1)").arg(focus.error)};
    const Accessibility::FocusedElement& element = *focus.element;
    const QString application = element.bundleID && !element.bundleID->isEmpty()
                                    ? *element.bundleID
                                    : QStringLiteral("pid %1").arg(element.pid);
    const QString subrole = element.subrole.value_or(QStringLiteral("none"));
    return {application == kLoginWindow && subrole == kSecureField, application + QLatin1Char(' ') + subrole};
}

bool Unlocker::typesPassword() const { return !m_services.keys.unlocksSession(); }

bool Unlocker::stillAtTheField() const { return isScreenLocked(m_services.lock) && focusIsLoginPassword().ok; }

Unlocker::Outcome Unlocker::typePassword() {
    if (!isScreenLocked(m_services.lock)) return Outcome::skipped(kNotLocked);

    // This desktop's session manager lets the user in: no field, no key, no password.
    if (m_services.keys.unlocksSession()) {
        const auto refusal = m_services.keys.unlockSession();
        return refusal ? Outcome::skipped(*refusal) : Outcome::typed();
    }

    if (!m_services.accessibility.isTrusted() || !m_services.accessibility.canPostEvents())
        return Outcome::skipped(kNoPermission);

    FocusReport focus = focusIsLoginPassword();
    if (!focus.ok) {
        // Another application, or nothing, has the focus: no key goes there.
        if (!focus.detail.startsWith(kLoginWindow)) return Outcome::skipped(QStringLiteral("focus is ") + focus.detail);
        // The login window without its field: a Shift press wakes the field.
        {
            HeldSource source(m_services.keys);
            if (source.isValid()) source.press(KeyEvents::kShift);
            m_services.wait(kNudgeWait);
        }
        focus = focusIsLoginPassword();
        if (!focus.ok) return Outcome::skipped(QStringLiteral("focus is ") + focus.detail);
    }

    std::optional<Secret> password = m_services.password.load(false);
    if (!password) return Outcome::skipped(kNeedsAccess);

    // As UTF-16 in a buffer of our own, and the password's bytes wiped at once.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    WipedText text(decoder.requiredSpace(password->size()));
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(text.data()),
                                              QByteArrayView(password->data(), password->size()));
    password->wipe();
    const qsizetype length = end - reinterpret_cast<const QChar*>(text.data());

    if (!stillAtTheField()) return Outcome::skipped(kMoved);
    return type(text.data(), length);
}

Unlocker::Outcome Unlocker::type(const char16_t* text, qsizetype length) {
    HeldSource source(m_services.keys);
    if (!source.isValid()) return Outcome::skipped(kEventFailed);
    // Grapheme by grapheme, straight over the buffer: the finder copies no text.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme,
                                  QStringView(reinterpret_cast<const QChar*>(text), length));
    qsizetype start = 0;
    bool first = true;
    for (qsizetype next = graphemes.toNextBoundary(); next > start && next != -1;
         start = next, next = graphemes.toNextBoundary()) {
        // A field that lost the focus, or a session that unlocked, takes no
        // more characters and no Return: a half password must not be sent.
        if (!first && !stillAtTheField()) return Outcome::skipped(kMoved);
        first = false;
        const int count = int(next - start);
        WipedText character(count);
        std::copy(text + start, text + next, character.data());
        // A character that could not be posted would leave a wrong password:
        // stop there and send no Return.
        if (!source.press(KeyEvents::kKeyA, character.data(), count)) return Outcome::skipped(kEventFailed);
        m_services.wait(kCharacterWait);
    }
    if (!source.press(KeyEvents::kReturn)) return Outcome::skipped(kEventFailed);
    return Outcome::typed();
}
