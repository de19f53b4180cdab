#pragma once

#include "support/DbusSession.h"
#include "support/TestHost.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Evolution Data Server on a private session bus, against a test's home:
// the registry and the calendar factory of the OS packages, started here (so
// that a test can stop the factory), with one local calendar "Work" (UID
// "work", colour #3465a4) holding `calendar`, an iCalendar text.
class EdsServices {
public:
    EdsServices(const QString& home, const QByteArray& calendar);
    ~EdsServices();
    EdsServices(const EdsServices&) = delete;
    EdsServices& operator=(const EdsServices&) = delete;

    // Whether the OS packages' services are installed here.
    static bool installed();

    // Why the services cannot run here; empty when they do.
    QString error() const { return m_error; }

    // Stops the calendar factory and the backends it started, as a crash would.
    void stopFactory();

private:
    static void stopProcess(QProcess& process);
    static QList<qint64> childrenOf(qint64 pid);

    QString m_home;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    std::unique_ptr<DbusSession> m_session;
    QProcess m_registry;
    QProcess m_factory;
    QString m_error;
};

// Runs GLib's and Qt's events until `done` holds; false when it never does.
// The virtual clock follows the real one only while the store gathers change
// notices (so a burst spread over real time is still one burst), and stands
// still otherwise: the services take as long as a loaded machine makes them,
// and that must not run out the store's deadlines. The failsafe only keeps a
// broken test from hanging. It looks every `wakeMs` at most (a benchmark
// that counts the main thread's time wakes it less often).
bool pumpEds(TestHost& env, const std::function<bool()>& done, int wakeMs = 20);
