#include "media/BackgroundWeb.h"

#include "platform/SafeFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <future>

BackgroundWeb::BackgroundWeb(qint64 maxBytes) : m_maxBytes(maxBytes), m_thread(new QThread), m_context(new QObject) {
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
        SafeFile::Read file = SafeFile::read(sent.url.toLocalFile(), m_maxBytes);
        if (sent.method != "GET" || file.status != SafeFile::Read::Status::Read) return {};
        return {true, 0, std::move(file.bytes)};
    }
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> future = promise->get_future();
    const qint64 maxBytes = m_maxBytes;
    QObject* context = m_context;
    const bool queued = QMetaObject::invokeMethod(
        context,
        [context, sent, maxBytes, promise] {
            // Made on first use so it is born on the network thread.
            auto* web = context->findChild<QNetworkAccessManager*>();
            if (!web) {
                web = new QNetworkAccessManager(context);
                web->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
            }
            QNetworkRequest request(sent.url);
            request.setTransferTimeout(sent.timeoutMs);
            for (const auto& [name, value] : sent.headers) request.setRawHeader(name, value);
            QNetworkReply* reply =
                sent.method == "GET" ? web->get(request) : web->sendCustomRequest(request, sent.method, sent.body);
            auto oversized = std::make_shared<bool>(false);
            // An answer that says up front, or shows on the way, that it is
            // too big is cut off there, so an endless body cannot fill the memory.
            const auto guard = [reply, maxBytes, oversized](qint64 received) {
                if (received > maxBytes && !*oversized) {
                    *oversized = true;
                    reply->abort();
                }
            };
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, guard] {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid()) guard(length.toLongLong());
            });
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [guard](qint64 received, qint64) { guard(received); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, oversized] {
                reply->deleteLater();
                Answer answer;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (*oversized || (!status.isValid() && reply->error() != QNetworkReply::NoError)) {
                    promise->set_value(answer);
                    return;
                }
                answer.reached = true;
                answer.status = status.isValid() ? status.toInt() : 0;
                answer.body = reply->readAll();
                promise->set_value(answer);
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
