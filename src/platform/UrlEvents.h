#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Delivery of the program's URLs (halvane://…) from the system, on the main
// thread, to the one registered handler. URLs that arrive before a handler
// is registered are dropped.
class UrlEvents : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& url)>;

    // Replaces any earlier handler.
    void setHandler(Handler handler);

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
// identifier in a per-user folder, open to this user only. A client writes
// one URL per line; a line longer than kMaxLine ends its connection unread.
// It listens from the first registration on, and replaces a socket left by a
// copy that died: register only once this copy is known to be the only one.
class LocalSocketUrlEvents final : public UrlEvents {
    Q_OBJECT
public:
    using Reporter = std::function<void(const QString&)>;
    static constexpr qsizetype kMaxLine = 4096;

    LocalSocketUrlEvents(QString socketPath, Reporter report, QObject* parent = nullptr);
    ~LocalSocketUrlEvents() override;

    QString socketPath() const { return m_path; }
    bool isListening() const;

protected:
    void handlerRegistered() override;

private:
    void accept();
    void read(QLocalSocket* socket);

    QString m_path;
    Reporter m_report;
    std::unique_ptr<QLocalServer> m_server;
};
