#include "base/WebTransfer.h"

#include "base/LogText.h"
#include "base/WebEndpoints.h"
#include "platform/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <memory>
#include <mutex>

namespace WebTransfer {
namespace {

class TransferWatch;

// What one transfer has met so far. The deadline fires on the clock's (main)
// thread while the reply may live on another: the mutex makes sure it reaches
// the watch only while the watch, and so its reply, is still there.
struct TransferState {
    std::mutex mutex;
    TransferWatch* watch = nullptr;
    TimerHandle deadline;
    Answer::Failure failure = Answer::Failure::none;
    QString problem;
    qint64 size = 0;

    void fail(Answer::Failure why, const QString& text) {
        std::lock_guard lock(mutex);
        if (failure != Answer::Failure::none) return;
        failure = why;
        problem = text;
    }
};

// A child of the reply: goes with it, on its thread, and ends the deadline.
class TransferWatch : public QObject {
public:
    TransferWatch(std::shared_ptr<TransferState> state, QNetworkReply* reply)
        : QObject(reply), m_state(std::move(state)) {
        std::lock_guard lock(m_state->mutex);
        m_state->watch = this;
    }
    ~TransferWatch() override {
        std::lock_guard lock(m_state->mutex);
        m_state->watch = nullptr;
        m_state->deadline.cancel();
    }

private:
    std::shared_ptr<TransferState> m_state;
};

// Where a hop went, as a log line may name it: no path or query, which
// could carry the track playing.
QString origin(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString seconds(double value) { return QString::number(std::round(value * 10) / 10); }

}  // namespace

QNetworkReply* start(QNetworkAccessManager& network, const Request& sent, const Limits& limits, Clock& clock, Log log,
                     Done done) {
    QNetworkRequest request(sent.url);
    request.setTransferTimeout(int(std::lround(limits.quietSeconds * 1000)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto& [name, value] : sent.headers) request.setRawHeader(name, value);
    QNetworkReply* reply =
        sent.method == "GET" ? network.get(request) : network.sendCustomRequest(request, sent.method, sent.body);
    auto state = std::make_shared<TransferState>();
    auto* watch = new TransferWatch(state, reply);

    const qint64 maxBytes = limits.maxBytes;
    const auto guard = [reply, state, maxBytes](qint64 bytes) {
        if (bytes <= maxBytes) return;
        {
            std::lock_guard lock(state->mutex);
            if (state->failure == Answer::Failure::none) state->size = bytes;
        }
        state->fail(Answer::Failure::tooLarge, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch, [reply, guard] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) guard(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, watch,
                     [guard](qint64 received, qint64) { guard(received); });

    // Where the last hop went: the reply already names the next one when it asks.
    auto at = std::make_shared<QUrl>(sent.url);
    QObject::connect(reply, &QNetworkReply::redirected, watch, [reply, state, log, at](const QUrl& to) {
        const QUrl next = at->resolved(to);
        if (WebEndpoints::mayGoTo(next)) {
            *at = next;
            emit reply->redirectAllowed();
            return;
        }
        const QString problem = QStringLiteral("redirected from %1 to %2 (only https, or http to this machine)")
                                    .arg(LogText::oneLine(origin(*at)), LogText::oneLine(origin(next)));
        state->fail(Answer::Failure::redirectRefused, problem);
        if (log) log(QStringLiteral("network: refused a redirect ") + problem.mid(problem.indexOf(' ') + 1));
        reply->abort();
    });

    const double deadline = limits.deadlineSeconds;
    {
        std::lock_guard lock(state->mutex);
        state->deadline = clock.after(deadline, [state, deadline] {
            std::lock_guard lock(state->mutex);
            if (!state->watch) return;
            if (state->failure == Answer::Failure::none) {
                state->failure = Answer::Failure::tooSlow;
                state->problem = QStringLiteral("no whole answer within %1 s").arg(seconds(deadline));
            }
            TransferWatch* watch = state->watch;
            QMetaObject::invokeMethod(
                watch, [watch] { static_cast<QNetworkReply*>(watch->parent())->abort(); }, Qt::QueuedConnection);
        });
    }

    QObject::connect(reply, &QNetworkReply::finished, watch, [reply, state, done = std::move(done)] {
        reply->deleteLater();
        Answer answer;
        {
            std::lock_guard lock(state->mutex);
            state->deadline.cancel();
            answer.failure = state->failure;
            answer.problem = state->problem;
            answer.size = state->size;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An HTTP error status is still an answer; a transfer cut off on the
        // way (time-out, abort, a broken connection) is none, whatever came.
        const bool cutOff = reply->error() != QNetworkReply::NoError &&
                            (!status.isValid() || reply->error() < QNetworkReply::ContentAccessDenied);
        if (answer.failure == Answer::Failure::none && cutOff) {
            answer.failure = Answer::Failure::unreachable;
            answer.problem = reply->errorString();
        }
        if (answer.failure == Answer::Failure::none) {
            answer.status = status.toInt();
            answer.body = reply->readAll();
        }
        if (done) done(answer);
    });
    return reply;
}

}  // namespace WebTransfer
