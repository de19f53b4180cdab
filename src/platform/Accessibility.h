#pragma once

#include <QObject>

// Whether the process is trusted to use the desktop's accessibility features
// (event taps, typing). There is no such service on this machine, so nothing
// is trusted until the scenario harness or a test says so.
class Accessibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isTrusted() const { return m_trusted; }
    void setTrusted(bool trusted) { m_trusted = trusted; }

private:
    bool m_trusted = false;
};
