#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

class QThread;

// A real HTTP server on 127.0.0.1 with a port of the system's choosing, for
// tests and scenarios: web-service clients talk to it over the loopback
// network exactly as they talk to the real service. Routes are matched on the
// exact path; a path with no route answers 404. Every request is recorded.
//
// It serves from a thread of its own, so an answer it holds back (a slow
// service) never stalls the program's main thread; a held answer blocks
// further requests to this server until it is sent.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Route {
        int status = 200;
        Headers headers;
        QByteArray body;
        double holdSeconds = 0;  // real time before the answer goes out
        bool close = false;      // close the connection without an answer
        // The body goes out with no Content-Length, ended by closing the
        // connection; with `endless` the connection stays open, so the
        // answer never ends (a drip that stopped, or a body without end).
        bool unframed = false;
        bool endless = false;
    };
    struct Request {
        QByteArray method;  // "GET", "POST", …
        QString path;
        QString rawQuery;  // as sent, still percent-encoded
        Headers headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Starts listening; false (with `error`) when no port could be had.
    bool listen(QString* error = nullptr);
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>".
    QUrl baseUrl() const;

    // Sets (or replaces) the answer for an exact path such as "/api/get".
    void setRoute(const QString& path, Route route);
    void clearRoutes();

    // The requests received, oldest first (safe from any thread): every one,
    // or once there have been more than twice kRequestsKept, at least the last
    // kRequestsKept, so a long scenario's server does not grow by each request.
    QList<Request> requests() const;
    static constexpr qsizetype kRequestsKept = 1000;
    void clearRequests();

signals:
    // A request arrived (queued to the server object's thread).
    void received(const LoopbackHttpServer::Request& request);

private:
    class Worker;
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable wake;  // ends a hold early when the server stops
        bool stopping = false;
        std::map<QString, Route> routes;
        QList<Request> requests;
    };

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
};
