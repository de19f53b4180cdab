#pragma once

#include "platform/AppleEvents.h"

#include <QHash>
#include <QList>

#include <mutex>

class Threads;

// There is no such service on this machine; tests and scenarios set each
// target's answer and how long the query takes to give it, and every query
// is recorded.
class SimAppleEvents final : public AppleEvents {
public:
    explicit SimAppleEvents(Threads& threads);

    qint32 permissionStatus(const QString& bundleID, bool askUser) override;

    // The answer for one target and how long the query stalls before giving
    // it (infinity: until the host goes away). Unset targets answer
    // kConsentRequired at once.
    void setAnswer(const QString& bundleID, qint32 status, double stallSeconds = 0);

    struct Query {
        QString bundleID;
        bool askUser = false;
        bool operator==(const Query&) const = default;
    };
    // Every query made so far, in the order they were made.
    QList<Query> queries() const;

private:
    struct Answer {
        qint32 status = kConsentRequired;
        double stallSeconds = 0;
    };
    Threads& m_threads;
    mutable std::mutex m_mutex;
    QHash<QString, Answer> m_answers;
    QList<Query> m_queries;
};
