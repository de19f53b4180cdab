/*
 * Turns cover images into colour palettes and checks the result for loopback downloads, local
 * files and raw bytes. World::palette hands a URL and one shared image cache to the extractor,
 * then pumps the test host until the callback answers, so later requests in a test can be served
 * from what earlier ones left in the cache. A cover that can't be used must still answer, with an
 * empty optional; silence fails the test. The thumbnail test goes round the cache and gives
 * encoded bytes straight to the decoder.
 */
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverDecoder.h"
#include "media/artwork/CoverPalette.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestImages::encoded;

// A cover whose top half is red and bottom half blue, with a little more red.
QByteArray redOverBlue(const char* format = "PNG") {
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 200));
    // Rows 0 to 319 of 600 turn red, about 53% of the picture, which is enough to make red
    // dominant without a tie.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 600; ++x) image.setPixel(x, y, qRgb(200, 30, 30));
    return encoded(image, format);
}

// The palette through the program's image cache, its downloads from a real
// server on the loopback address.
struct World {
    World() { EXPECT_TRUE(server.listen()); }
    QUrl at(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }
    std::optional<ArtworkPalette> palette(const QUrl& url) {
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a palette; a single optional could not tell a refusal from no answer yet.
        std::optional<std::optional<ArtworkPalette>> answer;
        CoverPalette::extract(covers, url, [&](std::optional<ArtworkPalette> p) { answer = p; });
        EXPECT_TRUE(pumpAdvancingUntil(env, [&] { return answer.has_value(); }))
            << url.toString().toStdString() << "\n"
            << env.logMessages().join("\n").toStdString();
        return answer.value_or(std::nullopt);
    }

    // Declared before the cache, which is built from its clock, and therefore destroyed after it.
    TestHost env;
    LoopbackHttpServer server;
    ArtworkImages covers{env.clock()};
};

}  // namespace

TEST(CoverPalette, ADownloadedOrLocalCoverGivesItsPalette) {
    World w;
    const QByteArray jpeg = redOverBlue("JPEG");
    w.server.setRoute("/cover.jpg", {200, {}, jpeg});
    const auto remote = w.palette(w.at("/cover.jpg"));
    ASSERT_TRUE(remote);
    ASSERT_EQ(remote->colors.size(), 2);
    // The drawn red has equal green and blue, so its hue is exactly 0; the tolerance absorbs what
    // JPEG compression changes.
    EXPECT_NEAR(remote->dominantHue, 0, 0.02) << "red covers more of it";

    const QString path = w.env.home() + "/cover.jpg";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    const auto local = w.palette(QUrl::fromLocalFile(path));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->hexes(), remote->hexes());
    EXPECT_EQ(w.palette(w.at("/cover.jpg")), remote) << "again, from the cover the cache holds";
    // Three palettes were asked for, but the second came from a file and the third from the cache.
    EXPECT_EQ(w.server.requests().size(), 1);
    EXPECT_TRUE(w.env.logMessages().isEmpty());
}

TEST(CoverPalette, FailuresGiveNone) {
    World w;
    w.server.setRoute("/missing.png", {404, {}, redOverBlue()});  // an image, but not the cover
    w.server.setRoute("/text.png", {200, {}, "not an image"});
    // Equal channels carry no hue, so this image decodes well and still has no palette to give.
    QImage grey(40, 40, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    w.server.setRoute("/grey.png", {200, {}, encoded(grey, "PNG")});
    // (A body over the size limit is the image cache's to refuse: ArtworkImagesTest.)
    for (const char* path : {"/missing.png", "/text.png", "/grey.png", "/no-route.png"})
        EXPECT_EQ(w.palette(w.at(path)), std::nullopt) << path;
    EXPECT_EQ(w.palette(QUrl::fromLocalFile(w.env.home() + "/absent.png")), std::nullopt);
    // Opening a pipe for reading blocks until a writer appears, and none does here.
    const QString fifo = w.env.home() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(w.palette(QUrl::fromLocalFile(fifo)), std::nullopt) << "refused, not waited on";
    EXPECT_EQ(w.palette(QUrl("qrc:/cover.png")), std::nullopt);
    EXPECT_EQ(w.palette(QUrl("data:image/png;base64,AAAA")), std::nullopt);
}

TEST(CoverPalette, TheThumbnailIsSmallAndTurnedUpright) {
    // Stored on its side (blue on the left) with a tag saying to turn it a
    // quarter clockwise: upright it stands tall with blue on top.
    QImage sideways(640, 320, QImage::Format_RGB32);
    sideways.fill(QColor(200, 30, 30));
    // Blue fills columns 0 to 239 of 640, or 37.5%; a clockwise quarter turn moves the left edge
    // to the top.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) sideways.setPixel(x, y, qRgb(30, 30, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        GTEST_SKIP() << "no orientation tags in JPEG here";
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(sideways));

    const QImage thumbnail = CoverDecoder::decodeWithin(bytes, CoverPalette::kThumbnailSide);
    ASSERT_FALSE(thumbnail.isNull());
    // Upright the picture is 320 by 640, and dividing both sides by 20 gives 16 by 32.
    EXPECT_EQ(thumbnail.size(), QSize(16, 32));
    // Blue ends near row 12 of 32 (37.5%), so rows 2 and 30 lie clear of the blended border.
    const QColor top = thumbnail.pixelColor(8, 2), bottom = thumbnail.pixelColor(8, 30);
    EXPECT_GT(top.blue(), top.red());
    EXPECT_GT(bottom.red(), bottom.blue());
    const auto palette = CoverPalette::fromBytes(bytes);
    ASSERT_TRUE(palette);
    EXPECT_NEAR(palette->dominantHue, 0, 0.02) << "red covers more of it";
}
