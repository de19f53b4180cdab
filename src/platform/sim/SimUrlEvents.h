#pragma once

#include "platform/UrlEvents.h"

// No URL reaches it from outside: tests and scenarios deliver them. A copy
// that hands its requests over reaches a running copy unless told otherwise;
// what it handed over is recorded.
class SimUrlEvents final : public UrlEvents {
    Q_OBJECT
public:
    explicit SimUrlEvents(QObject* parent = nullptr) : UrlEvents(parent) {}

    using UrlEvents::deliver;
    using UrlEvents::hasHandler;

    bool handOver(const QStringList& requests, QString* problem) override {
        if (!m_reachable) {
            if (problem) *problem = QStringLiteral("no copy listens");
            return false;
        }
        m_handedOver.append(requests);
        return true;
    }
    void setReachable(bool reachable) { m_reachable = reachable; }
    const QStringList& handedOver() const { return m_handedOver; }

private:
    bool m_reachable = true;
    QStringList m_handedOver;
};
