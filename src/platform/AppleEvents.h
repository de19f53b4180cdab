#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

class Threads;

// The Automation permission: whether this program may send Apple events to
// another application. There is no such service on this machine; tests and
// scenarios set each target's answer and how long the query takes to give it.
// Safe to use from any thread.
class AppleEvents {
public:
    // The system's answers to the permission query.
    static constexpr qint32 kGranted = 0;
    static constexpr qint32 kDenied = -1743;           // the user refused
    static constexpr qint32 kConsentRequired = -1744;  // the user has not decided yet
    static constexpr qint32 kNotRunning = -600;        // the target is not running
    static constexpr qint32 kNoTarget = -1705;         // no Apple event target can be made for the identifier

    explicit AppleEvents(Threads& threads);

    // Whether Apple events of any kind may be sent to the application with
    // `bundleID`; with `askUser` the user is asked when they have not decided
    // yet. Blocks, sometimes for a very long time (a hung target, a consent
    // prompt): never call it on the main thread. Any other status code may come
    // back too.
    qint32 permissionStatus(const QString& bundleID, bool askUser);

    // Simulation: the answer for one target and how long the query stalls
    // before giving it (infinity: until the host goes away). Unset targets
    // answer kConsentRequired at once.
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
