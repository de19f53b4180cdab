#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>

class Clock;

// Notifications that other applications post to everyone on the desktop (a
// player announcing a new track or a pause). A notification carries a name
// and, possibly, a user-info dictionary. Posting works from any thread;
// every observer is called on the main thread, queued, in the order of the
// posts. Nothing here fails: a notification nobody observes is dropped.
class DistributedNotifications {
public:
    using UserInfo = std::optional<QVariantMap>;
    using Handler = std::function<void(const UserInfo&)>;

    // `clock` carries each delivery to the main thread; it must outlive this.
    explicit DistributedNotifications(Clock& clock);

    void post(const QString& name, const UserInfo& userInfo);
    // Calls `handler` for every later post of `name` while `context` exists.
    // Main thread.
    void observe(const QString& name, QObject* context, Handler handler);

private:
    struct Observer {
        QString name;
        QPointer<QObject> context;
        Handler handler;
    };
    Clock& m_clock;
    std::mutex m_mutex;  // posts come from any thread
    QList<Observer> m_observers;
};
