#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/Clock.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Delivery of the program's URLs (halvane://…) from the system, on the main
// thread, to the one registered handler. URLs that arrive before a handler
// is registered are dropped. Another copy of the program, about to quit,
// hands its requests to the running one the same way: its URLs, or a request
// to quit (quitRequested).
class UrlEvents : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& url)>;

    // The request, among URLs, that asks the running copy to quit.
    static constexpr char kQuitRequest[] = "--quit";

    // Replaces any earlier handler.
    void setHandler(Handler handler);
    // From a copy that is not the running one: gives `requests` (URLs, or
    // kQuitRequest) to the copy that listens. False with the reason when it
    // cannot be reached; by default no copy ever can.
    virtual bool handOver(const QStringList& requests, QString* problem);
    // Housekeeping for a caller that already wakes now and then (the hang
    // watchdog's ping): from the first call on, the form's own periodic
    // upkeep stops and each call does it instead, so an idle program wakes
    // once for both. Nothing to do by default.
    virtual void upkeep() {}
    // Whether the next upkeep() has something to look after (an open
    // connection that may fall silent, a server that is not listening): a
    // caller wakes the main thread for an upkeep only then. Any thread; false
    // by default.
    virtual bool wantsUpkeep() const { return false; }

signals:
    // Another copy asked this one to quit. Main thread, once a handler is registered.
    void quitRequested();

protected:
    explicit UrlEvents(QObject* parent = nullptr) : QObject(parent) {}

    bool hasHandler() const { return bool(m_handler); }
    // Hands one URL that arrived to the handler.
    void deliver(const QString& url);
    // Called after each registration.
    virtual void handlerRegistered() {}

private:
    Handler m_handler;
};

// The form that other processes reach: a local socket named after the bundle
// identifier in a per-user folder, open to this user only (the socket's mode,
// and each connection's peer must be this user). A client writes one URL (or
// kQuitRequest) per line; a line longer than kMaxLine ends its connection
// unread. It listens from the first registration on, and replaces a socket
// left by a copy that died: register only once this copy is known to be the
// only one.
//
// A flood must not shut it: at most kMaxConnections are open at once (more
// are closed as they come), and with a clock, every kCheckInterval seconds (or
// at each upkeep() once that is called) a connection silent for kIdleSeconds
// is closed and a server that stopped listening (the system ran out of file
// descriptors) listens again, with a log line.
class LocalSocketUrlEvents final : public UrlEvents {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;
    static constexpr qsizetype kMaxLine = 4096;
    static constexpr int kMaxConnections = 16;
    static constexpr double kIdleSeconds = 5.0;
    static constexpr double kCheckInterval = 2.0;

    // Without a clock, idle connections stay and a closed server stays closed.
    LocalSocketUrlEvents(QString socketPath, Reporter report, Clock* clock = nullptr, QObject* parent = nullptr);
    ~LocalSocketUrlEvents() override;

    QString socketPath() const { return m_path; }
    // Connects to the socket at the path as a client, and writes the
    // requests there, each on a line, within kHandOverSeconds in all. Only a
    // socket of this user's, served by a process of this user's, is written
    // to; a request longer than kMaxLine or holding a line break is refused.
    bool handOver(const QStringList& requests, QString* problem) override;
    static constexpr double kHandOverSeconds = 2.0;
    bool isListening() const;
    int openConnections() const { return int(m_lastHeard.size()); }
    void upkeep() override;
    bool wantsUpkeep() const override { return m_wantsUpkeep.load(); }

protected:
    void handlerRegistered() override;

private:
    bool listen();
    void accept();
    void read(QLocalSocket* socket);
    void check();
    double now() const;

    QString m_path;
    Reporter m_report;
    Clock* m_clock = nullptr;
    std::unique_ptr<QLocalServer> m_server;
    QHash<QLocalSocket*, double> m_lastHeard;  // open connections, when each last sent something
    bool m_listenFailed = false;               // reported once per outage
    TimerHandle m_checks;
    bool m_checkedByCaller = false;  // upkeep() was called: no timer of its own
    // Written on the main thread after each change of the connections or the
    // server, and each time the main thread goes to wait (Qt closes a server
    // whose accept() failed without a word), read by the caller's pacing on
    // its own thread.
    std::atomic<bool> m_wantsUpkeep{false};
    void noteWhetherUpkeepWanted();
};
