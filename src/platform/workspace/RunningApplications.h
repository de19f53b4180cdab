#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The applications running for this user, found by bundle identifier. It only
// ever asks: nothing here launches an application. Any thread. An answer that
// cannot be had counts as nothing running.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The process identifiers of the running applications with this bundle
    // identifier, this process included when it carries it.
    virtual QList<qint64> processIdentifiers(const QString& bundleIdentifier) = 0;
    // Whether some running application has this bundle identifier.
    bool isRunning(const QString& bundleIdentifier) { return !processIdentifiers(bundleIdentifier).isEmpty(); }
    // Makes sure this copy still counts as running where its registration
    // can be undone from outside (a deleted lock file); called now and then.
    // Forms with nothing to renew do nothing.
    virtual void renewOwnRegistration() {}

signals:
    // The last process with this bundle identifier has gone. Emitted on the
    // thread that saw it go; connect with a context object to receive it on
    // the main thread.
    void applicationTerminated(const QString& bundleIdentifier);
};
