#pragma once

#include "platform/players/AppleEvents.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <mutex>
#include <optional>

class Threads;

// There is no such service on this machine; tests and scenarios set each
// target's answer, how long the query takes to give it and what the user
// answers when asked, and every query and consent prompt is recorded.
class SimAppleEvents final : public AppleEvents {
public:
    explicit SimAppleEvents(Threads& threads);

    // With `askUser`, an undecided target shows a consent prompt; the user's
    // answer (when one is set) becomes the target's answer from then on.
    qint32 permissionStatus(const QString& bundleID, bool askUser) override;

    // The answer for one target and how long the query stalls before giving
    // it (infinity: until the host goes away). Unset targets answer
    // kConsentRequired at once. `whenAsked` is what the user answers a consent
    // prompt with (kGranted or kDenied); none: the user closes the prompt
    // without deciding, so the target stays undecided.
    void setAnswer(const QString& bundleID, qint32 status, double stallSeconds = 0,
                   std::optional<qint32> whenAsked = std::nullopt);

    // Whether an Apple event may be delivered to the target now, as the system
    // decides when one is sent: granted goes through; an undecided target
    // shows a consent prompt first and goes through only when the user grants
    // it (a prompt closed without deciding refuses); anything else refuses.
    // Never stalls.
    bool admitEvent(const QString& bundleID);

    struct Query {
        QString bundleID;
        bool askUser = false;
        bool operator==(const Query&) const = default;
    };
    // Every query made so far, in the order they were made.
    QList<Query> queries() const;
    // The targets of every consent prompt shown so far, in order.
    QStringList prompts() const;

private:
    struct Answer {
        qint32 status = kConsentRequired;
        double stallSeconds = 0;
        std::optional<qint32> whenAsked;
    };
    // Shows the prompt for an undecided target; the status it leaves. m_mutex held.
    qint32 prompt(const QString& bundleID, Answer& answer);

    Threads& m_threads;
    mutable std::mutex m_mutex;
    QHash<QString, Answer> m_answers;
    QList<Query> m_queries;
    QStringList m_prompts;
};
