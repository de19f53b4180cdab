#pragma once

#include <QObject>

class IslandModel;
class UserDefaults;

// Keeps the model's notification list current while the notifications widget is on.
class NotificationController : public QObject {
    Q_OBJECT
public:
    NotificationController(IslandModel& model, UserDefaults& defaults, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Reads Notification Centre's store now and then every 5 seconds.
    void start();
    // Stores "notificationsWidget" = true and starts; answers whether
    // Notification Centre's store is readable (logging when it is not).
    bool enable();
    // Ends the poll and empties the model's notification list.
    void stop();

    bool isPolling() const { return m_polling; }

private:
    IslandModel& m_model;
    UserDefaults& m_defaults;
    bool m_polling = false;
};
