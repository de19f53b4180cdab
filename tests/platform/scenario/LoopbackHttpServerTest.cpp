/*
 * Sends real HTTP requests over the loopback address to a small server and checks both the replies
 * and the requests it recorded. Each test listens first, then builds its URLs from baseUrl. A
 * route gives the status, headers, body, a hold in seconds and whether to close without answering.
 * The finish helper runs an event loop until the reply ends, so the tests read as plain sequences
 * of steps.
 */
#include "platform/scenario/LoopbackHttpServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Waits (on the real event loop; the network is real) until the reply ends.
std::unique_ptr<QNetworkReply> finish(QNetworkReply* reply) {
    // A reply that has already finished won't emit the signal again, so entering the loop then
    // would never return.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The manager is the reply's parent and would delete it too. Tests declare the manager before
    // the reply, so the reply goes first and is deleted once.
    return std::unique_ptr<QNetworkReply>(reply);
}

QNetworkRequest at(const LoopbackHttpServer& server, const QString& pathAndQuery) {
    // Joined as text, so escapes and plus signs in the query reach QUrl as written; pathAndQuery
    // brings its own leading slash.
    return QNetworkRequest(QUrl(server.baseUrl().toString() + pathAndQuery));
}

}  // namespace

TEST(LoopbackHttpServer, AnswersARouteAndRecordsTheRequestAsSent) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    EXPECT_EQ(server.baseUrl().host(), "127.0.0.1");
    server.setRoute("/api/get", {200, {{"Content-Type", "application/json"}}, R"({"id":1})", 0, false});

    QNetworkAccessManager web;
    auto request = at(server, "/api/get?track_name=Caf%C3%A9&artist_name=A+B");
    request.setRawHeader("User-Agent", "Brimvale/test");
    auto reply = finish(web.get(request));

    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->rawHeader("Content-Type"), "application/json");
    EXPECT_EQ(reply->readAll(), R"({"id":1})");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/api/get");
    // The query is kept undecoded, with %C3%A9 and + as they were sent. The header below is found
    // by a lower-case name although it was set as User-Agent.
    EXPECT_EQ(seen[0].rawQuery, "track_name=Caf%C3%A9&artist_name=A+B");
    EXPECT_EQ(seen[0].header("user-agent"), "Brimvale/test");
}

TEST(LoopbackHttpServer, RecordsAPostBodyAndAnswersItsStatus) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setRoute("/api/token", {400, {}, R"({"error":"invalid_grant"})", 0, false});
    QNetworkAccessManager web;
    auto request = at(server, "/api/token");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    auto reply = finish(web.post(request, QByteArray("grant_type=refresh_token&code=x")));
    // Qt treats a 400 as a reply error, but the status and body can still be read, so these are
    // checked and not error().
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
    EXPECT_EQ(reply->readAll(), R"({"error":"invalid_grant"})");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, "grant_type=refresh_token&code=x");
}

TEST(LoopbackHttpServer, APathWithNoRouteAnswers404) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    QNetworkAccessManager web;
    auto reply = finish(web.get(at(server, "/nothing")));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

TEST(LoopbackHttpServer, ClosesUnansweredWhenTold) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    // The last field closes the connection without an answer, so the 200 and the body given here
    // are not sent.
    server.setRoute("/oembed", {200, {}, "never sent", 0, true});
    QNetworkAccessManager web;
    auto reply = finish(web.get(at(server, "/oembed")));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    EXPECT_TRUE(reply->readAll().isEmpty());
    // Qt's client sends an idempotent request once more after a closed connection.
    EXPECT_GE(server.requests().size(), 1) << "the request is still recorded";
}

TEST(LoopbackHttpServer, AHeldAnswerOutlastsAClientDeadlineAndStoppingEndsTheHold) {
    // Held by pointer so that the test can destroy the server while its answer is still pending.
    auto server = std::make_unique<LoopbackHttpServer>();
    ASSERT_TRUE(server->listen());
    server->setRoute("/slow", {200, {}, "late", 600, false});
    QNetworkAccessManager web;
    auto request = at(*server, "/slow");
    // 50 milliseconds against a hold of 600 seconds: without this deadline finish would wait for
    // the held answer.
    request.setTransferTimeout(50);
    auto reply = finish(web.get(request));
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError) << "the client gave up first";
    server.reset();  // must not wait out the ten-minute hold
}
