#pragma once

#include "platform/input/EventTaps.h"

#include <QList>
#include <QString>
#include <QStringList>

// This desktop has no session event taps, so the keys come from tests and
// the scenario harness. Every call is recorded ("install 1", "enable 1",
// "disable 1", "remove 1", "refused"), and every event delivered is counted
// as swallowed or passed.
class SimEventTaps final : public EventTaps {
public:
    TapID install(Handler handler) override;
    void setEnabled(TapID tap, bool enabled) override;
    void remove(TapID tap) override;

    // Whether the next installs are refused.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // Hands an event to the enabled taps, newest first, until one swallows it.
    Answer deliver(const SystemEvent& event);
    // The system turns every tap off for that reason (kDisabledByTimeout or
    // kDisabledByUserInput) and tells each handler so.
    void disableAll(quint32 reason);

    bool hasTap() const { return !m_taps.isEmpty(); }
    bool isEnabled(TapID tap) const;
    const QStringList& calls() const { return m_calls; }
    int swallowed() const { return m_swallowed; }
    int passed() const { return m_passed; }

private:
    struct Tap {
        TapID id = 0;
        Handler handler;
        bool enabled = true;
    };
    Tap* find(TapID tap);

    QList<Tap> m_taps;  // the head of the list first
    QStringList m_calls;
    TapID m_next = 1;
    bool m_refusing = false;
    int m_swallowed = 0;
    int m_passed = 0;
};
