#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <memory>

class Clock;
class QThread;
class QObject;
class QNetworkAccessManager;

// Web requests for background tasks: each call blocks its caller until the
// answer is in, while the transfer itself runs on a network thread of this
// object's own (so a caller on the main thread would not deadlock, but it
// would stall: call it from a background task). The thread starts with the
// first transfer and ends once none has run for a quiet spell (kQuietSeconds
// of real time unless given), so an idle program keeps no network thread. Every transfer follows the
// program's one download rule (WebTransfer): the size cap, the quiet spell
// (the request's own time-out), the overall deadline on the clock, and
// redirects held to the endpoint rule.
//
// Failures are in the answer: no answer at all (no network, refused, timed
// out, a missing file), an answer cut off past `maxBytes` or the deadline, a
// refused redirect, or this object going away mid-transfer all come back as
// not `reached`. Thread-safe.
class BackgroundWeb {
public:
    struct Answer {
        bool reached = false;  // an answer came, whole and within the size limit
        int status = 0;        // its HTTP status; 0 for an answer that is not HTTP (a local file)
        QByteArray body;
    };

    struct Request {
        QByteArray method = "GET";
        QUrl url;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int timeoutMs = kTransferTimeoutMs;  // how long the transfer may stay quiet
    };

    // `clock` times each transfer's deadline of `deadlineSeconds`; `log`
    // hears of refused redirects.
    BackgroundWeb(Clock& clock, qint64 maxBytes, double deadlineSeconds = kDeadlineSeconds,
                  std::function<void(const QString&)> log = {}, double quietSeconds = kQuietSeconds);
    ~BackgroundWeb();
    BackgroundWeb(const BackgroundWeb&) = delete;
    BackgroundWeb& operator=(const BackgroundWeb&) = delete;

    // Fetches `url` (http, https, or a file of this user's) with no extra headers.
    Answer get(const QUrl& url) const;
    // Sends `request` (any method, with its headers and body).
    Answer send(const Request& request) const;

    static constexpr int kTransferTimeoutMs = 60'000;
    static constexpr double kDeadlineSeconds = 60;
    // How long the network thread outlives its last transfer.
    static constexpr double kQuietSeconds = 5;

    // Whether the network thread runs now (for tests).
    bool isThreadRunning() const;

private:
    struct Network;

    Clock& m_clock;
    qint64 m_maxBytes;
    double m_deadline;
    double m_quietSeconds;
    std::function<void(const QString&)> m_log;
    std::shared_ptr<Network> m_network;
};
