/*
 * Serves scripted HTTP answers on the loopback address and records the requests it gets. A worker
 * on its own thread parses and answers, while the owner sets routes and reads requests from
 * outside; the two meet in one shared block guarded by its mutex. Each request is recorded,
 * matched to a route by path, held if the route says so, announced to the owner's thread and then
 * answered. listen must come before baseUrl, whose port it fills in.
 */
#include "platform/scenario/LoopbackHttpServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaObject>
#include <QTcpSocket>
#include <QThread>

#include <chrono>

// The first match wins and case is ignored, as HTTP header names require. An absent header and one
// with an empty value both give an empty result.
QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    using M = QHttpServerRequest::Method;
    switch (method) {
    case M::Get: return "GET";
    case M::Put: return "PUT";
    case M::Delete: return "DELETE";
    case M::Post: return "POST";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    case M::Patch: return "PATCH";
    case M::Connect: return "CONNECT";
    case M::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

}  // namespace

// Lives on the server's thread: Qt parses each request, this records it and
// answers through Qt's responder.
class LoopbackHttpServer::Worker : public QAbstractHttpServer {
public:
    Worker(std::shared_ptr<Shared> shared, LoopbackHttpServer* owner) : m_shared(std::move(shared)), m_owner(owner) {}

    // Runs on the worker's thread, and returning true tells Qt that the request is dealt with.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        Request recorded{methodName(request.method()), request.url().path(), request.url().query(QUrl::FullyEncoded),
                         request.headers(), request.body()};
        // What a path without a route gets: a 404 with an empty body and no delay.
        Route route{404, {}, {}, 0, false, false, false};
        {
            std::unique_lock lock(m_shared->mutex);
            m_shared->requests.append(recorded);
            // Trimmed only once the list passes twice the limit, then cut back to the limit, so
            // the cost of moving entries is spread over many requests. The list can therefore hold
            // up to twice kRequestsKept.
            if (m_shared->requests.size() > 2 * kRequestsKept)
                m_shared->requests.remove(0, m_shared->requests.size() - kRequestsKept);
            const auto found = m_shared->routes.find(recorded.path);
            // Copied, so the answer can be written after the lock is gone and a later setRoute
            // doesn't alter an answer already under way.
            if (found != m_shared->routes.end()) route = found->second;
            if (route.holdSeconds > 0) {
                const auto hold = std::chrono::duration<double>(route.holdSeconds);
                // Waiting releases the mutex, so the owner can still change routes and read
                // requests. The thread itself is occupied, so other requests wait as well. The
                // predicate ignores stray wake-ups and ends the hold early when the server is
                // being destroyed.
                m_shared->wake.wait_for(lock, hold, [this] { return m_shared->stopping; });
            }
        }
        // Queued so that the signal is emitted on the owner's thread, with its own copy of the
        // request. It arrives once that thread's event loop runs, perhaps after the client has its
        // answer.
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, recorded] { emit owner->received(recorded); }, Qt::QueuedConnection);
        if (route.close) {
            socket->disconnectFromHost();
            return true;
        }
        // Written by hand because these answers carry no Content-Length: the client finds the end
        // of an unframed body when the connection closes, and an endless one is left open after
        // its first bytes.
        if (route.unframed || route.endless) {
            QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Answer\r\n";
            for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
            socket->write(head + "Connection: close\r\n\r\n" + route.body);
            if (!route.endless) socket->disconnectFromHost();
            return true;
        }
        auto responder = makeResponder(request, socket);
        // The responder's one-call write takes only a fixed header list.
        responder.writeStatusLine(QHttpServerResponder::StatusCode(route.status));
        for (const auto& [name, value] : route.headers) responder.writeHeader(name, value);
        // The responder needs status line, headers and body in this order. The length comes from
        // the body, so a route doesn't have to give it.
        responder.writeHeader("Content-Length", QByteArray::number(route.body.size()));
        responder.writeBody(route.body);
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    std::shared_ptr<Shared> m_shared;
    LoopbackHttpServer* m_owner;
};

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {}

// The stop flag has to be set before the blocking call below; otherwise a held request would keep
// the worker's thread, and with it this destructor, waiting until its hold ran out.
LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    if (m_thread) {
        // The worker is deleted on its own thread, where its sockets live. The call blocks, so the
        // destructor must not run on that thread.
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        // A QThread must not be deleted while it runs, so its end is awaited first.
        m_thread->wait();
        delete m_thread;
    }
}

bool LoopbackHttpServer::listen(QString* error) {
    // A second call starts nothing new; it reports the present state and leaves the error text
    // alone.
    if (m_thread) return isListening();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("loopback-http"));
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    m_worker = new Worker(m_shared, this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    quint16 port = 0;
    // Listening starts on the worker's thread so that its sockets belong there. Port 0 lets the
    // system choose a free port, and a result of 0 means failure. Blocking keeps the captured
    // local valid.
    QMetaObject::invokeMethod(
        m_worker, [&] { port = m_worker->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    m_port = port;
    if (!port && error) *error = QStringLiteral("couldn't listen on 127.0.0.1");
    return port != 0;
}

QUrl LoopbackHttpServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void LoopbackHttpServer::setRoute(const QString& path, Route route) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->routes[path] = std::move(route);
}

void LoopbackHttpServer::clearRoutes() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->routes.clear();
}

// Returns a copy made under the lock, so the caller can go through it while new requests arrive.
QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests;
}

void LoopbackHttpServer::clearRequests() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->requests.clear();
}
