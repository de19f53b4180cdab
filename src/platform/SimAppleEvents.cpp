#include "platform/SimAppleEvents.h"

#include "platform/Threads.h"

SimAppleEvents::SimAppleEvents(Threads& threads) : m_threads(threads) {}

qint32 SimAppleEvents::permissionStatus(const QString& bundleID, bool askUser) {
    Answer answer;
    {
        std::lock_guard lock(m_mutex);
        m_queries.append({bundleID, askUser});
        answer = m_answers.value(bundleID);
    }
    // Nothing of this object is touched after the stall: on real time a
    // thread may still be stalled here when the host is gone.
    m_threads.stall(answer.stallSeconds);
    return answer.status;
}

void SimAppleEvents::setAnswer(const QString& bundleID, qint32 status, double stallSeconds) {
    std::lock_guard lock(m_mutex);
    m_answers.insert(bundleID, {status, stallSeconds});
}

QList<SimAppleEvents::Query> SimAppleEvents::queries() const {
    std::lock_guard lock(m_mutex);
    return m_queries;
}
