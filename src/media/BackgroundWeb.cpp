#include "media/BackgroundWeb.h"

#include "base/WebTransfer.h"
#include "platform/SafeFile.h"

#include <QNetworkAccessManager>
#include <QThread>

#include <future>

BackgroundWeb::BackgroundWeb(Clock& clock, qint64 maxBytes, double deadlineSeconds,
                             std::function<void(const QString&)> log)
    : m_clock(clock),
      m_maxBytes(maxBytes),
      m_deadline(deadlineSeconds),
      m_log(std::move(log)),
      m_thread(new QThread),
      m_context(new QObject) {
    m_thread->setObjectName(QStringLiteral("BackgroundWeb"));
    m_context->moveToThread(m_thread);
    // The context (and with it the manager and any reply) goes with the
    // thread's last events, on the thread it belongs to.
    QObject::connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

BackgroundWeb::~BackgroundWeb() {
    // Replies still running are deleted unanswered: their waiters' promises
    // break, which they read as no answer.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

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
    QObject* context = m_context;
    const bool queued = QMetaObject::invokeMethod(
        context,
        [context, sent, limits, clock, log = m_log, promise] {
            // Made on first use so it is born on the network thread.
            auto* web = context->findChild<QNetworkAccessManager*>();
            if (!web) web = new QNetworkAccessManager(context);
            WebTransfer::start(*web, {sent.method, sent.url, sent.headers, sent.body}, limits, *clock, log,
                               [promise](const WebTransfer::Answer& answer) {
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
