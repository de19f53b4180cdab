#include "platform/UrlEvents.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

void UrlEvents::setHandler(Handler handler) {
    m_handler = std::move(handler);
    handlerRegistered();
}

void UrlEvents::deliver(const QString& url) {
    if (m_handler) m_handler(url);
}

LocalSocketUrlEvents::LocalSocketUrlEvents(QString socketPath, Reporter report, Clock* clock, QObject* parent)
    : UrlEvents(parent), m_path(std::move(socketPath)), m_report(std::move(report)), m_clock(clock) {}

LocalSocketUrlEvents::~LocalSocketUrlEvents() { m_checks.cancel(); }

bool LocalSocketUrlEvents::isListening() const { return m_server && m_server->isListening(); }

double LocalSocketUrlEvents::now() const { return m_clock ? m_clock->monotonic() : 0.0; }

void LocalSocketUrlEvents::handlerRegistered() {
    if (m_server) return;
    m_server = std::make_unique<QLocalServer>();
    // Only this user may connect: another account must not be able to send
    // the program URLs (they start scans and open windows).
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] { accept(); });
    if (!listen() && m_report)
        m_report(QStringLiteral("launch: couldn't listen for URLs at %1 (%2)").arg(m_path, m_server->errorString()));
    if (m_clock && !m_checkedByCaller) m_checks = m_clock->every(kCheckInterval, [this] { check(); });
    // Qt closes the server when accepting a connection fails (no descriptor
    // left) and says nothing. Whatever the main thread did, it has done by the
    // time it goes to wait, so a look there is enough for the caller's pacing
    // to see the closure, and the caller need not wake the main thread after
    // each piece of work just in case.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &LocalSocketUrlEvents::noteWhetherUpkeepWanted, Qt::DirectConnection);
    noteWhetherUpkeepWanted();
}

void LocalSocketUrlEvents::noteWhetherUpkeepWanted() {
    m_wantsUpkeep.store(!m_lastHeard.isEmpty() || (m_server && !m_server->isListening()));
}

void LocalSocketUrlEvents::upkeep() {
    m_checkedByCaller = true;
    m_checks.cancel();
    check();
}

bool LocalSocketUrlEvents::listen() {
    QDir().mkpath(QFileInfo(m_path).path());
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void LocalSocketUrlEvents::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_lastHeard.size() >= kMaxConnections) {
            // Closed at once: each held connection costs a file descriptor,
            // and running out of them shuts the server.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_lastHeard.insert(socket, now());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_lastHeard.remove(socket);
            socket->deleteLater();
        });
        read(socket);
    }
    noteWhetherUpkeepWanted();
}

void LocalSocketUrlEvents::read(QLocalSocket* socket) {
    if (socket->bytesAvailable() > 0 && m_lastHeard.contains(socket)) m_lastHeard[socket] = now();
    while (socket->canReadLine()) {
        // Room for kMaxLine characters and the line feed (readLine keeps one
        // byte of its size for a terminating zero).
        const QByteArray line = socket->readLine(kMaxLine + 2);
        if (!line.endsWith('\n')) {  // longer than a URL may be
            socket->abort();
            return;
        }
        const QString url = QString::fromUtf8(line).trimmed();
        // Delivered from the event loop, not from here: a URL may open a
        // modal alert, whose nested loop could delete this socket under us.
        if (!url.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, url] { deliver(url); }, Qt::QueuedConnection);
    }
    if (socket->bytesAvailable() > kMaxLine) socket->abort();
}

void LocalSocketUrlEvents::check() {
    const double current = now();
    QList<QLocalSocket*> idle;
    for (auto it = m_lastHeard.begin(); it != m_lastHeard.end(); ++it)
        if (current - it.value() >= kIdleSeconds) idle.append(it.key());
    for (QLocalSocket* socket : idle) {
        m_lastHeard.remove(socket);
        socket->abort();
        socket->deleteLater();
    }
    noteWhetherUpkeepWanted();
    if (!m_server || m_server->isListening()) return;
    // Qt closes the server (and removes its socket file) when accepting a
    // connection fails, as it does when file descriptors run out.
    if (listen()) {
        m_listenFailed = false;
        if (m_report) m_report(QStringLiteral("url: the URL socket had closed — listening again at %1").arg(m_path));
    } else if (!m_listenFailed) {
        m_listenFailed = true;
        if (m_report)
            m_report(QStringLiteral("url: the URL socket has closed and couldn't listen again at %1 (%2) — trying "
                                    "again every %3 s")
                         .arg(m_path, m_server->errorString())
                         .arg(kCheckInterval));
    }
    noteWhetherUpkeepWanted();
}
