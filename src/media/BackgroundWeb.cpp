#include "media/BackgroundWeb.h"

#include "base/WebTransfer.h"
#include "platform/files/SafeFile.h"

#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <future>
#include <mutex>

// The network thread and what runs on it. `lock` guards `context` and
// `inFlight`: the callers' threads start transfers, the network thread ends
// them and decides, once quiet, to stop.
struct BackgroundWeb::Network {
    std::mutex lock;
    QThread thread;
    QObject* context = nullptr;  // lives on `thread` while it runs; owns the network access manager
    int inFlight = 0;
    quint64 quietSpells = 0;  // counts the moments no transfer was left in flight

    // The running thread's context, started first if need be; one more
    // transfer counted in flight.
    QObject* begin() {
        std::lock_guard held(lock);
        if (!context) {
            // A run that decided to stop may still be winding down.
            thread.wait();
            context = new QObject;
            context->moveToThread(&thread);
            // The context (and with it the manager and any reply) goes with
            // the thread's last events, on the thread it belongs to.
            QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater, Qt::SingleShotConnection);
            thread.start();
        }
        ++inFlight;
        return context;
    }

    // On the network thread, as a transfer ends: the last one for a while
    // lets the thread go. Timed on the thread's own loop, so the wait wakes
    // no other thread.
    static void end(const std::shared_ptr<Network>& network, QObject* context, double quietSeconds) {
        quint64 spell = 0;
        {
            std::lock_guard held(network->lock);
            if (--network->inFlight > 0) return;
            spell = ++network->quietSpells;
        }
        QTimer::singleShot(int(std::lround(quietSeconds * 1000)), context, [weak = std::weak_ptr(network), spell] {
            const std::shared_ptr<Network> still = weak.lock();
            if (!still) return;
            std::lock_guard held(still->lock);
            // A transfer since (running or done) keeps the thread for its own spell.
            if (still->inFlight > 0 || still->quietSpells != spell || !still->context) return;
            still->context = nullptr;
            still->thread.quit();
        });
    }

    void stop() {
        std::lock_guard held(lock);
        context = nullptr;
        thread.quit();
        thread.wait();
    }
};

BackgroundWeb::BackgroundWeb(Clock& clock, qint64 maxBytes, double deadlineSeconds,
                             std::function<void(const QString&)> log, double quietSeconds)
    : m_clock(clock),
      m_maxBytes(maxBytes),
      m_deadline(deadlineSeconds),
      m_quietSeconds(quietSeconds),
      m_log(std::move(log)),
      m_network(std::make_shared<Network>()) {
    m_network->thread.setObjectName(QStringLiteral("BackgroundWeb"));
}

BackgroundWeb::~BackgroundWeb() {
    // Replies still running are deleted unanswered: their waiters' promises
    // break, which they read as no answer.
    m_network->stop();
}

bool BackgroundWeb::isThreadRunning() const { return m_network->thread.isRunning(); }

BackgroundWeb::Answer BackgroundWeb::get(const QUrl& url) const {
    Request request;
    request.url = url;
    return send(request);
}

BackgroundWeb::Answer BackgroundWeb::send(const Request& sent) const {
    // A file on this machine is read here, never through the network layer,
    // which would open a FIFO or device at that path and wait on it for good.
    if (sent.url.isLocalFile()) {
        SafeFile::Read file = SafeFile::readOwn(sent.url.toLocalFile(), m_maxBytes);
        if (sent.method != "GET" || file.status != SafeFile::Read::Status::Read) return {};
        return {true, 0, std::move(file.bytes)};
    }
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    const WebTransfer::Limits limits{m_maxBytes, sent.timeoutMs / 1000.0, m_deadline};
    Clock* clock = &m_clock;
    std::shared_ptr<Network> network = m_network;
    QObject* context = network->begin();
    const bool queued = QMetaObject::invokeMethod(
        context,
        [context, sent, limits, clock, log = m_log, promise, network, quiet = m_quietSeconds] {
            // Made on first use so it is born on the network thread.
            auto* web = context->findChild<QNetworkAccessManager*>();
            if (!web) web = new QNetworkAccessManager(context);
            WebTransfer::start(*web, {sent.method, sent.url, sent.headers, sent.body}, limits, *clock, log,
                               [promise, network, context, quiet](const WebTransfer::Answer& answer) {
                                   // Counted out before the waiter hears, so it sees the quiet spell begun.
                                   Network::end(network, context, quiet);
                                   if (!answer.reached()) return promise->set_value({});
                                   promise->set_value({true, answer.status, answer.body});
                               });
        },
        Qt::QueuedConnection);
    if (!queued) return {};
    try {
        return future.get();
    } catch (const std::future_error&) {
        return {};  // the network thread ended before answering
    }
}
