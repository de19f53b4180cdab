/*
 * Answers permission queries and event deliveries from a table of scripted answers, one per
 * target. permissionStatus() and admitEvent() share that table and prompt(), so a decision made at
 * a consent prompt in one holds for the other until setAnswer() replaces it. A mutex guards the
 * table and both records.
 */
#include "platform/sim/players/SimAppleEvents.h"

#include "platform/Threads.h"

SimAppleEvents::SimAppleEvents(Threads& threads) : m_threads(threads) {}

qint32 SimAppleEvents::prompt(const QString& bundleID, Answer& answer) {
    m_prompts.append(bundleID);
    // A grant or denial is written into the stored answer, so the target is not asked again.
    if (answer.whenAsked) answer.status = *answer.whenAsked;
    return answer.status;
}

qint32 SimAppleEvents::permissionStatus(const QString& bundleID, bool askUser) {
    qint32 status = kConsentRequired;
    double stall = 0;
    {
        std::lock_guard lock(m_mutex);
        m_queries.append({bundleID, askUser});
        // An unset target gets a default entry here: undecided, without a stall.
        Answer& answer = m_answers[bundleID];
        status = answer.status;
        stall = answer.stallSeconds;
        if (askUser && status == kConsentRequired) status = prompt(bundleID, answer);
    }
    // Nothing of this object is touched after the stall: on real time a
    // thread may still be stalled here when the host is gone.
    m_threads.stall(stall);
    return status;
}

bool SimAppleEvents::admitEvent(const QString& bundleID) {
    std::lock_guard lock(m_mutex);
    Answer& answer = m_answers[bundleID];
    if (answer.status == kConsentRequired) prompt(bundleID, answer);
    return answer.status == kGranted;
}

void SimAppleEvents::setAnswer(const QString& bundleID, qint32 status, double stallSeconds,
                               std::optional<qint32> whenAsked) {
    std::lock_guard lock(m_mutex);
    m_answers.insert(bundleID, {status, stallSeconds, whenAsked});
}

QList<SimAppleEvents::Query> SimAppleEvents::queries() const {
    std::lock_guard lock(m_mutex);
    return m_queries;
}

QStringList SimAppleEvents::prompts() const {
    std::lock_guard lock(m_mutex);
    return m_prompts;
}
