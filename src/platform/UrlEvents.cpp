#include "platform/UrlEvents.h"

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

LocalSocketUrlEvents::LocalSocketUrlEvents(QString socketPath, Reporter report, QObject* parent)
    : UrlEvents(parent), m_path(std::move(socketPath)), m_report(std::move(report)) {}

LocalSocketUrlEvents::~LocalSocketUrlEvents() = default;

bool LocalSocketUrlEvents::isListening() const { return m_server && m_server->isListening(); }

void LocalSocketUrlEvents::handlerRegistered() {
    if (m_server) return;
    m_server = std::make_unique<QLocalServer>();
    // Only this user may connect: another account must not be able to send
    // the program URLs (they start scans and open windows).
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QDir().mkpath(QFileInfo(m_path).path());
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path)) {
        if (m_report)
            m_report(
                QStringLiteral("launch: couldn't listen for URLs at %1 (%2)").arg(m_path, m_server->errorString()));
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] { accept(); });
}

void LocalSocketUrlEvents::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        read(socket);
    }
}

void LocalSocketUrlEvents::read(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxLine + 1);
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
