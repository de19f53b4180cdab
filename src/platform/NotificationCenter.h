#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The program's own notifications between its components ("openBrimvaleSettings",
// "faceChanged"). An observer runs on the thread its context object lives on.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void post(const QString& name) { emit posted(name); }
    // Calls `handler` for every post of `name` while `context` exists.
    QMetaObject::Connection observe(const QString& name, QObject* context, std::function<void()> handler) {
        return connect(this, &NotificationCenter::posted, context,
                       [name, handler = std::move(handler)](const QString& posted) {
                           if (posted == name) handler();
                       });
    }

signals:
    void posted(const QString& name);
};
