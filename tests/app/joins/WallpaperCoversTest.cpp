/*
 * Loads wallpaper covers through the image cache, from a loopback server, from local files and
 * from other kinds of address, and checks which give an image and which give none. loaded() turns
 * the callback into a plain return value by pumping events and the virtual clock until an answer
 * comes. A refusal must therefore still call back, or the wait itself fails.
 */
#include "app/joins/WallpaperCovers.h"
#include "media/artwork/ArtworkImages.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <QFile>
#include <QImage>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The cover `load` gives for `url`, through the program's image cache.
std::optional<QImage> loaded(TestHost& env, const WallpaperPicture::Fetch& fetch, const QUrl& url) {
    // The outer optional is empty until the callback has run; the inner one is empty when the
    // answer is "no cover". One level could not tell a refusal from no answer yet.
    std::optional<std::optional<QImage>> answer;
    WallpaperPicture::load(fetch, env.clock(), url, [&answer](std::optional<QImage> cover) { answer = cover; });
    // The download, the decoding, a failed attempt's second one and the hops back.
    EXPECT_TRUE(pumpAdvancingUntil(env, [&] { return answer.has_value(); }))
        << url.toString().toStdString() << ": no answer";
    return answer.value_or(std::nullopt);
}

}  // namespace

TEST(WallpaperCovers, OnlyA200AnswerOrAFileThatIsAnImageGivesACover) {
    TestHost env;
    ArtworkImages covers(env.clock());
    LoopbackHttpServer server;
    ASSERT_TRUE(server.listen());
    const QByteArray png = TestImages::png(QColor(30, 160, 90), QSize(120, 80));
    server.setRoute("/cover.png", {200, {}, png});
    // The 404 and 206 answers carry a valid PNG, so only their status can be the ground for
    // refusing them. The page is the reverse: status 200 with a body that is no image.
    server.setRoute("/missing.png", {404, {}, png});
    server.setRoute("/partial.png", {206, {}, png});
    server.setRoute("/page.png", {200, {{"Content-Type", "text/html"}}, "<html><body>a cover page</body></html>"});
    const WallpaperPicture::Fetch fetch = WallpaperCovers::fetch(covers);
    const auto at = [&](const char* path) { return QUrl(server.baseUrl().toString() + path); };

    const auto cover = loaded(env, fetch, at("/cover.png"));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->size(), QSize(120, 80));
    EXPECT_EQ(covers.image(at("/cover.png")), cover) << "the cache's own cover";
    for (const char* path : {"/missing.png", "/partial.png", "/page.png", "/no-route.png"})
        EXPECT_FALSE(loaded(env, fetch, at(path))) << path;

    const QString file = env.home() + "/cover.png";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png);
    // Closed before the load, so that buffered bytes are on disk when the file is read.
    out.close();
    EXPECT_TRUE(loaded(env, fetch, QUrl::fromLocalFile(file))) << "a file needs no status";
    const QString fifo = env.home() + "/pipe.png";
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so the
    // kind of file has to be found out without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(loaded(env, fetch, QUrl::fromLocalFile(fifo))) << "refused, not waited on";
    EXPECT_FALSE(loaded(env, fetch, QUrl("ftp://127.0.0.1/cover.png")));
    EXPECT_FALSE(loaded(env, fetch, QUrl("data:image/png;base64,AAAA")));
}
