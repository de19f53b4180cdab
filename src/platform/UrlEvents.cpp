#include "platform/UrlEvents.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

void UrlEvents::setHandler(Handler handler) {
    m_handler = std::move(handler);
    handlerRegistered();
}

void UrlEvents::deliver(const QString& url) {
    if (m_handler) m_handler(url);
}

bool UrlEvents::handOver(const QStringList&, QString* problem) {
    if (problem) *problem = QStringLiteral("no other copy can be reached here");
    return false;
}

namespace {

// The user of the process at the other end of a local socket; none when it
// cannot be told.
std::optional<uid_t> peerUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Waits for `events` on `descriptor` until `deadline`; false when it passed
// or the wait failed.
bool waitFor(int descriptor, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{descriptor, events, 0};
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

}  // namespace

bool LocalSocketUrlEvents::handOver(const QStringList& requests, QString* problem) {
    const auto fail = [problem](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    QByteArray payload;
    for (const QString& request : requests) {
        if (request.size() > kMaxLine || request.contains(u'\n') || request.contains(u'\r'))
            return fail(QStringLiteral("a request is longer than a line, or holds a line break"));
        payload += request.toUtf8() + '\n';
    }
    const QByteArray path = QFile::encodeName(m_path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) return fail(QStringLiteral("the socket's path is too long"));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Only a socket this user made: anything else in its place is someone else's trap.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return fail(systemError());
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
        return fail(QStringLiteral("%1 is not this user's socket").arg(m_path));

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) return fail(systemError());
    const auto closed = qScopeGuard([descriptor] { ::close(descriptor); });
    const QDeadlineTimer deadline(qint64(kHandOverSeconds * 1000));
    while (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINTR) continue;
        // A local socket connects at once, or says its queue of callers is full.
        if (errno != EAGAIN) return fail(systemError());
        if (deadline.hasExpired()) return fail(QStringLiteral("the running copy did not answer"));
        ::poll(nullptr, 0, 10);
    }
    if (peerUser(descriptor) != ::geteuid()) return fail(QStringLiteral("the socket is served by another user"));
    qsizetype sent = 0;
    while (sent < payload.size()) {
        const ssize_t n = ::send(descriptor, payload.constData() + sent, size_t(payload.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return fail(systemError());
        if (!waitFor(descriptor, POLLOUT, deadline)) return fail(QStringLiteral("the running copy did not read"));
    }
    return true;
}

LocalSocketUrlEvents::LocalSocketUrlEvents(QString socketPath, Reporter report, Clock* clock, QObject* parent)
    : UrlEvents(parent), m_path(std::move(socketPath)), m_report(std::move(report)), m_clock(clock) {}

LocalSocketUrlEvents::~LocalSocketUrlEvents() {
    m_checks.cancel();
    // The server's connections go with it and say they disconnected as they
    // go, while this object's table of them may already be gone: nobody here
    // hears them any more.
    if (m_server)
        for (QLocalSocket* socket : m_server->findChildren<QLocalSocket*>()) socket->disconnect(this);
    m_server.reset();
}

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
        // The socket's mode already keeps others out; a peer that is not
        // this user (root, say, or a mode changed under it) is still refused.
        if (peerUser(int(socket->socketDescriptor())) != ::geteuid()) {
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
        if (url == QLatin1String(kQuitRequest))
            QMetaObject::invokeMethod(
                this, [this] { emit quitRequested(); }, Qt::QueuedConnection);
        else if (!url.isEmpty())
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
