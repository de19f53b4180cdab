#pragma once

#include "platform/input/Accessibility.h"
#include "platform/input/KeyEvents.h"
#include "platform/session/Secret.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Key events on a simulated login window. The window's focus is set by tests
// and scenarios: on its password field, on the window without a field (a
// Shift press may put it on the field), in another application, or nowhere.
// Characters posted while the field has the focus go into it; a Return then
// submits them, and the session unlocks (through `submit`) when they are the
// account's password. Every call is recorded by what it was, never by its
// characters, and the field's text is wiped at each Return.
class SimKeyEvents final : public KeyEvents {
public:
    enum class Focus { none, field, window, app };
    struct LoginWindow {
        Focus focus = Focus::none;
        // Who has the focus in another application: its bundle identifier
        // (none: it has none) and the element's subrole (none: missing).
        std::optional<QString> app = QStringLiteral("com.apple.finder");
        std::optional<QString> subrole;
        // A Shift press moves the window's focus onto its field.
        bool focusOnNudge = false;
        // The ordinal (from 1, counted from this window on) of the key event
        // that cannot be made; 0 for none.
        int refuseEvent = 0;
    };
    // Whether submitted characters are the password; the session unlocks when they are.
    struct Services {
        std::function<bool(const Secret&)> isPassword;
        std::function<void()> unlock;
    };

    explicit SimKeyEvents(Services services) : m_services(std::move(services)) {}
    ~SimKeyEvents() override;

    bool postsKeys() const override { return true; }
    Source makeSource() override;
    void releaseSource(Source source) override;
    bool post(Source source, quint16 key, bool down, const char16_t* units, int count) override;

    void show(const LoginWindow& window);
    const LoginWindow& window() const { return m_window; }
    // What has the focus now, as the accessibility service reports it.
    Accessibility::Focus focusedElement() const;
    // Whether the next sources are refused.
    void setRefusingSources(bool refusing) { m_refusingSources = refusing; }

    struct Counts {
        int keyPairs = 0;         // character key-downs
        QList<int> unitsPerPair;  // the UTF-16 units each carried
        int shifts = 0;           // Shift presses
        int returns = 0;          // Return presses
        int accepted = 0;         // submissions that were the password
        bool operator==(const Counts&) const = default;
    };
    const Counts& counts() const { return m_counts; }
    const QStringList& calls() const { return m_calls; }
    int openSources() const { return int(m_sources.size()); }

    static constexpr qint64 kLoginWindowPid = 101;
    static constexpr qint64 kOtherAppPid = 4242;

private:
    void wipeField();

    Services m_services;
    LoginWindow m_window;
    int m_events = 0;  // since the window was shown
    std::vector<Source> m_sources;
    Source m_next = 1;
    bool m_refusingSources = false;
    std::vector<char16_t> m_field;  // wiped at each Return and at the end
    Counts m_counts;
    QStringList m_calls;
};
