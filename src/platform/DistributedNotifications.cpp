/*
 * Delivers each post in two steps: the matching observers are copied under the lock, then one
 * queued main-thread task calls them in the order they registered. Handlers therefore run without
 * the lock and may post or observe themselves. An observer added after the post was made does not
 * get it.
 */
#include "platform/DistributedNotifications.h"

#include "platform/Clock.h"

DistributedNotifications::DistributedNotifications(Clock& clock) : m_clock(clock) {}

void DistributedNotifications::post(const QString& name, const UserInfo& userInfo) {
    QList<Observer> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& observer : std::as_const(m_observers))
            if (observer.name == name) matching.append(observer);
    }
    if (matching.isEmpty()) return;
    m_clock.onMain([matching = std::move(matching), userInfo] {
        // The context is checked again just before each call, as it may have gone while the task
        // waited or during an earlier handler.
        for (const auto& observer : matching)
            if (observer.context) observer.handler(userInfo);
    });
}

void DistributedNotifications::observe(const QString& name, QObject* context, Handler handler) {
    std::lock_guard lock(m_mutex);
    // Contexts go on the main thread, so the gone ones are dropped here.
    m_observers.removeIf([](const Observer& o) { return o.context.isNull(); });
    m_observers.append({name, context, std::move(handler)});
}
