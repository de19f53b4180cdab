/*
 * Plays a login window that receives posted key events. A caller makes a source, sets the focus
 * with show(), then posts key-downs and key-ups with that source. Characters gather in m_field
 * until a Return hands them to isPassword and, when they are accepted, calls unlock. show()
 * empties the field and restarts the event count, while sources, totals and the call record carry
 * on.
 */
#include "platform/sim/input/SimKeyEvents.h"

#include <QStringEncoder>

#include <algorithm>

SimKeyEvents::~SimKeyEvents() { wipeField(); }

KeyEvents::Source SimKeyEvents::makeSource() {
    if (m_refusingSources) {
        m_calls.append(QStringLiteral("source refused"));
        return 0;
    }
    const Source source = m_next++;
    m_sources.push_back(source);
    m_calls.append(QStringLiteral("source %1").arg(source));
    return source;
}

void SimKeyEvents::releaseSource(Source source) {
    const auto it = std::find(m_sources.begin(), m_sources.end(), source);
    if (it == m_sources.end()) return;
    m_sources.erase(it);
    m_calls.append(QStringLiteral("release %1").arg(source));
}

void SimKeyEvents::show(const LoginWindow& window) {
    m_window = window;
    // refuseEvent counts from here, key-ups included: with 3, a first down and up succeed and the
    // next down is refused.
    m_events = 0;
    wipeField();
}

Accessibility::Focus SimKeyEvents::focusedElement() const {
    using Element = Accessibility::FocusedElement;
    switch (m_window.focus) {
    case Focus::field:
        return {Element{kLoginWindowPid, QStringLiteral("com.apple.loginwindow"), QStringLiteral("AXSecureTextField")},
                0};
    case Focus::window: return {Element{kLoginWindowPid, QStringLiteral("com.apple.loginwindow"), m_window.subrole}, 0};
    case Focus::app: return {Element{kOtherAppPid, m_window.app, m_window.subrole}, 0};
    case Focus::none: break;
    }
    return {std::nullopt, Accessibility::kErrorNoValue};
}

bool SimKeyEvents::post(Source source, quint16 key, bool down, const char16_t* units, int count) {
    const QString what = QStringLiteral("%1 %2").arg(down ? QStringLiteral("down") : QStringLiteral("up")).arg(key);
    // An unknown source is refused before the count is raised, so it uses up no ordinal. The count
    // is at least 1 when compared, so a refuseEvent of 0 refuses nothing.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end() ||
        ++m_events == m_window.refuseEvent) {
        m_calls.append(what + QStringLiteral(" refused"));
        return false;
    }
    m_calls.append(count > 0 ? what + QStringLiteral(" (%1 units)").arg(count) : what);
    if (!down) return true;
    if (key == kShift) {
        ++m_counts.shifts;
        if (m_window.focus == Focus::window && m_window.focusOnNudge) m_window.focus = Focus::field;
    } else if (key == kKeyA) {
        ++m_counts.keyPairs;
        m_counts.unitsPerPair.append(count);
        if (m_window.focus == Focus::field) m_field.insert(m_field.end(), units, units + count);
    } else if (key == kReturn) {
        ++m_counts.returns;
        if (m_window.focus == Focus::field) {
            QStringEncoder toUtf8(QStringEncoder::Utf8);
            QByteArray bytes(toUtf8.requiredSpace(qsizetype(m_field.size())), '\0');
            // requiredSpace() is an upper bound, so the real length comes from the end pointer.
            char* end = toUtf8.appendToBuffer(bytes.data(), QStringView(m_field.data(), qsizetype(m_field.size())));
            const Secret typed = Secret::fromBytes(bytes.constData(), end - bytes.constData());
            // The encoded bytes and the field are wiped before the callbacks run, and a rejected
            // password leaves the field empty for the next try.
            wipeBytes(bytes.data(), bytes.size());
            wipeField();
            if (m_services.isPassword && m_services.isPassword(typed)) {
                ++m_counts.accepted;
                if (m_services.unlock) m_services.unlock();
            }
        }
    }
    return true;
}

void SimKeyEvents::wipeField() {
    // clear() leaves the characters in memory, so they are overwritten first.
    if (!m_field.empty()) wipeBytes(m_field.data(), qsizetype(m_field.size() * sizeof(char16_t)));
    m_field.clear();
}
