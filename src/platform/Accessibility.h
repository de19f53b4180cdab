#pragma once

#include <QObject>

// Whether the process is trusted to use the desktop's accessibility features
// (event taps, typing), and whether it may post keyboard events. There is no
// such service on this machine, so nothing is trusted or allowed until the
// scenario harness or a test says so.
class Accessibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isTrusted() const { return m_trusted; }
    void setTrusted(bool trusted) { m_trusted = trusted; }

    // Asks the system for trust, showing its prompt when not trusted yet;
    // answers whether the process is trusted now (the user answers later).
    bool requestTrust() {
        ++m_trustRequests;
        return m_trusted;
    }
    int trustRequests() const { return m_trustRequests; }

    // Whether the process may post keyboard events (typing on the lock screen).
    bool canPostEvents() const { return m_canPostEvents; }
    void setCanPostEvents(bool allowed) { m_canPostEvents = allowed; }
    // Asks the system for that permission; answers whether it is granted now.
    bool requestPostEvents() {
        ++m_postEventRequests;
        return m_canPostEvents;
    }
    int postEventRequests() const { return m_postEventRequests; }

private:
    bool m_trusted = false;
    bool m_canPostEvents = false;
    int m_trustRequests = 0;
    int m_postEventRequests = 0;
};
