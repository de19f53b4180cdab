#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;

// The one rule every download of the program follows, whatever it fetches
// (lyrics, tokens, likes, oEmbed answers, covers):
// - the body is capped: an answer that says up front, or shows on the way,
//   that it is larger than the kind's limit is cut off there, so an endless
//   body cannot fill the memory;
// - a transfer quiet for too long fails (Qt's transfer time-out), and so does
//   one that has not ended by its overall deadline, which a slow drip of
//   bytes never reaches otherwise; the deadline runs on the injected clock;
// - every redirect hop is held to the endpoint rule (https anywhere, plain
//   http to this machine only): a hop that breaks it is refused, the transfer
//   fails, and one log line says so.
// Parsing the body is the caller's, off the main thread.
namespace WebTransfer {

struct Limits {
    qint64 maxBytes = 0;
    double quietSeconds = 0;     // longest spell without a byte
    double deadlineSeconds = 0;  // the whole transfer, redirects included
};

struct Request {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

struct Answer {
    enum class Failure { none, unreachable, tooLarge, tooSlow, redirectRefused };
    Failure failure = Failure::unreachable;
    int status = 0;   // the HTTP status of an answer that came
    QByteArray body;  // whole, within the limit
    QString problem;  // why it failed, for a log line
    qint64 size = 0;  // for tooLarge: the bytes it said or showed it had
    bool reached() const { return failure == Failure::none; }
};

using Log = std::function<void(const QString&)>;
using Done = std::function<void(const Answer&)>;

// Starts `request` on `network` from the thread `network` lives on; `done`
// runs once on that thread when the transfer ends (an answer of any HTTP
// status is reached; an abort is unreachable), unless the returned reply is
// deleted first. `log` hears of a refused redirect.
QNetworkReply* start(QNetworkAccessManager& network, const Request& request, const Limits& limits, Clock& clock,
                     Log log, Done done);

}  // namespace WebTransfer
