#include "support/EdsServices.h"

#include "platform/desktop/calendarstack/EdsCalendarStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <optional>

#include <signal.h>

namespace {

const char* const kRegistry = "/usr/libexec/evolution-source-registry";
const char* const kFactory = "/usr/libexec/evolution-calendar-factory";
constexpr int kStartFailsafeMs = 120000;

const char* const kSource = R"([Data Source]
DisplayName=Work
Enabled=true
Parent=local-stub

[Calendar]
BackendName=local
Color=#3465a4
Selected=true
)";

bool writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Runs what is due, waiting for it when nothing is, at most `ms` in all: a
// loop that spun instead would take a core from the services it waits for
// (and count as the main thread's work where that is measured).
void runEvents(int ms) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

bool EdsServices::installed() { return QFileInfo::exists(kRegistry) && QFileInfo::exists(kFactory); }

EdsServices::EdsServices(const QString& home, const QByteArray& calendar) : m_home(home) {
    const QString config = home + "/.config", data = home + "/.local/share", cache = home + "/.cache";
    // The bus's own activations (should a service be asked for before it
    // is up) see the same folders as the services started here.
    for (const auto& [name, value] :
         {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}, std::pair{"XDG_CACHE_HOME", cache}}) {
        m_saved.emplace_back(name, qgetenv(name));
        qputenv(name, value.toUtf8());
    }
    m_session = std::make_unique<DbusSession>();
    if (!m_session->isRunning()) {
        m_error = m_session->error();
        return;
    }
    if (!writeFile(config + "/evolution/sources/work.source", kSource) ||
        !writeFile(data + "/evolution/calendar/work/calendar.ics", calendar)) {
        m_error = "could not write the calendar";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("GSETTINGS_BACKEND", "memory");
    environment.insert("GIO_USE_VFS", "local");
    for (QProcess* process : {&m_registry, &m_factory}) {
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
    }
    // One after the other: a factory that starts before the registry owns its
    // name asks the bus to start one, and the bus's copy (activated from the
    // OS package's service file) races ours for the name, at times leaving
    // neither with it on a loaded machine.
    QDBusConnection bus = QDBusConnection::connectToBus(m_session->address(), "eds-test");
    const auto disconnect = qScopeGuard([] { QDBusConnection::disconnectFromBus("eds-test"); });
    // Only a failsafe: a loaded machine (a full parallel test run) takes the
    // registry well over twenty seconds to start.
    QDeadlineTimer failsafe(kStartFailsafeMs);
    QElapsedTimer started;
    started.start();
    const auto waitForName = [&](const char* name) {
        while (!failsafe.hasExpired() && !bus.interface()->isServiceRegistered(QString::fromLatin1(name)))
            runEvents(50);
    };
    m_registry.start(kRegistry, {});
    if (!m_registry.waitForStarted()) {
        m_error = "the source registry did not start";
        return;
    }
    waitForName("org.gnome.evolution.dataserver.Sources5");
    // The registry takes its name before it exports its sources: wait for
    // those too, or a slow start reads as no calendar service.
    while (!failsafe.hasExpired()) {
        const auto call = QDBusMessage::createMethodCall("org.gnome.evolution.dataserver.Sources5",
                                                         "/org/gnome/evolution/dataserver/SourceManager",
                                                         "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
        if (bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage) break;
        runEvents(50);
    }
    const qint64 registryUp = started.elapsed();
    if (!failsafe.hasExpired()) {
        m_factory.start(kFactory, {});
        if (!m_factory.waitForStarted()) {
            m_error = "the calendar factory did not start";
            return;
        }
        waitForName("org.gnome.evolution.dataserver.Calendar8");
    }
    if (failsafe.hasExpired())
        m_error = QStringLiteral(
                      "the services did not come up on the bus (the registry after %1 ms, given up after "
                      "%2 ms)")
                      .arg(registryUp)
                      .arg(started.elapsed());
}

EdsServices::~EdsServices() {
    for (QProcess* process : {&m_factory, &m_registry}) stopProcess(*process);
    m_session.reset();
    for (const auto& [name, value] : m_saved) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

void EdsServices::stopFactory() {
    const QList<qint64> children = childrenOf(m_factory.processId());
    for (qint64 child : children) ::kill(pid_t(child), SIGKILL);
    ::kill(pid_t(m_factory.processId()), SIGKILL);
    m_factory.waitForFinished();
}

void EdsServices::stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    const QList<qint64> children = childrenOf(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    for (qint64 child : children) ::kill(pid_t(child), SIGKILL);
}

QList<qint64> EdsServices::childrenOf(qint64 pid) {
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task) + "/children");
        if (!file.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : file.readAll().split(' '))
            if (!id.trimmed().isEmpty()) children.append(id.trimmed().toLongLong());
    }
    return children;
}

bool pumpEds(TestHost& env, const std::function<bool()>& done, int wakeMs) {
    QDeadlineTimer failsafe(60000);
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 followed = 0;
    while (!done()) {
        if (failsafe.hasExpired()) return false;
        runEvents(wakeMs);
        const qint64 now = elapsed.elapsed();
        const double step = double(now - followed) / 1000.0;
        followed = now;
        const double clock = env.clock().monotonic();
        const std::optional<double> due = env.clock().nextDue();
        if (due && *due - clock <= EdsCalendarStore::kQuietSeconds + 1e-6)
            env.clock().advance(std::min(step, *due - clock));
        else
            env.clock().advance(0);  // the store's hops onto the main thread
    }
    return true;
}
