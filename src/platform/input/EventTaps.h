#pragma once

#include <QtGlobal>

#include <functional>

// A system-defined event (or a tap's disabled notice) as a tap sees it.
struct SystemEvent {
    quint32 type = 0;
    int subtype = 0;
    qint64 data1 = 0;  // the event's first data word
    bool shift = false;
    bool option = false;
};

// Active event taps at the level of the user's login session, listening only
// to system-defined events (the volume, brightness and media keys). Main
// thread only: handlers run on the main thread while the event waits, so
// they must answer quickly.
class EventTaps {
public:
    // Event types a handler sees.
    static constexpr quint32 kSystemDefined = 14;
    // The system disabled the tap because a handler was slow, or because of
    // user input; the tap stays off until enabled again.
    static constexpr quint32 kDisabledByTimeout = 0xFFFFFFFEu;
    static constexpr quint32 kDisabledByUserInput = 0xFFFFFFFFu;

    enum class Answer { pass, swallow };
    using Handler = std::function<Answer(const SystemEvent&)>;
    // 0 names no tap.
    using TapID = int;

    virtual ~EventTaps() = default;

    // Installs a tap at the head of the list, enabled, whose handler answers
    // for each event whether it goes on to the rest of the system. Answers
    // 0 when no tap can be made (no session taps here, or the system refused).
    virtual TapID install(Handler handler) = 0;
    // Switches a tap on or off; does nothing for an unknown tap.
    virtual void setEnabled(TapID tap, bool enabled) = 0;
    // Takes a tap away for good; does nothing for an unknown tap.
    virtual void remove(TapID tap) = 0;
};
