/*
 * Covers are fetched from a loopback web server through the real Qt event loop, while the waits
 * between attempts pass on a virtual clock, so no test sits through a retry. A test sets a route,
 * starts a load directly or by showing an Artwork, calls settle() until the address is no longer
 * in flight, and then reads the stored images, the server's request count and the log. One load
 * makes up to two attempts, and the expected numbers of log lines and requests follow from that.
 * The last test leaves the cache out and calls the decoder directly.
 */
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/CoverDecoder.h"
#include "model/media/CoverFlip.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "support/TestHost.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestImages::encoded;
using TestImages::png;

// The cache on a test's virtual clock, with a real web server on the loopback
// address for it to download from.
struct World {
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    explicit World(ArtworkImages::Options options = {}) : covers(env.clock(), std::move(options)) {
        EXPECT_TRUE(server.listen());
    }

    // The path is joined on as text, so it needs its leading slash and must match the string given
    // to serve().
    QUrl at(const QString& path) const { return QUrl(server.baseUrl().toString() + path); }
    void serve(const QString& path, int status, const QByteArray& body) { server.setRoute(path, {status, {}, body}); }

    // Runs the real event loop (the network and the decoding threads are
    // real) until `url` has stopped loading; the wait between attempts passes
    // on the virtual clock.
    void settle(const QUrl& url) {
        // An address that is not in flight returns at once, which matters because
        // WaitForMoreEvents blocks until some event arrives. The clock is moved exactly to the
        // next due time and no further: with a retry due in 0.4 it advances by 0.4, the second
        // attempt starts, and the loop goes back to real events.
        while (covers.inFlight().contains(url)) {
            if (retryWaits())
                env.clock().advance(*env.clock().nextDue() - env.clock().monotonic());
            else
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // Runs the event loop until the attempt under way has failed and the
    // retry waits on the clock.
    void untilRetryWaits() {
        while (!retryWaits()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Whether the next timer is a retry's wait: a transfer's deadline lies
    // further off and is left to the tests that mean to reach it.
    bool retryWaits() {
        // Nothing scheduled gives an empty value, so it is tested before it is read. The 1e-9
        // absorbs floating-point rounding, as the difference of two clock readings may come out a
        // hair above the wait itself.
        const auto due = env.clock().nextDue();
        return due && *due - env.clock().monotonic() <= ArtworkImages::kRetryWait + 1e-9;
    }

    // Declaration order matters: the cache is built on the clock from env, so env has to come
    // first, and destruction in reverse takes the cache down before the server and the clock.
    TestHost env;
    LoopbackHttpServer server;
    ArtworkImages covers;
};

}  // namespace

TEST(ArtworkImages, TwoViewsAskingAtOnceMakeOneRequestAndBothGetTheCover) {
    World w;
    w.serve("/cover.png", 200, png(Qt::red));
    CoverFlip flip(w.env.clock(), w.env.defaults());
    const QUrl url = w.at("/cover.png");
    Artwork pill(url, 24, 6, true, w.covers, flip, w.env.clock());
    Artwork card(url, 104, 13, true, w.covers, flip, w.env.clock());
    int pillChanges = 0, cardChanges = 0;
    QObject::connect(&pill, &Artwork::changed, [&] { ++pillChanges; });
    QObject::connect(&card, &Artwork::changed, [&] { ++cardChanges; });
    EXPECT_TRUE(w.covers.inFlight().isEmpty()) << "nothing is asked before a view shows";

    pill.setShown(true);
    card.setShown(true);
    // The second view joins the load that the first one started, so the set holds the address
    // once.
    EXPECT_EQ(w.covers.inFlight(), QSet<QUrl>{url});
    w.settle(url);

    EXPECT_EQ(w.server.requests().size(), 1);
    ASSERT_TRUE(w.covers.image(url));
    EXPECT_EQ(w.covers.image(url)->pixelColor(4, 4), QColor(Qt::red));
    EXPECT_EQ(w.covers.order(), QList<QUrl>{url});
    EXPECT_EQ(pillChanges, 1);
    EXPECT_EQ(cardChanges, 1);

    // Stored: asking again, or showing it afresh, fetches nothing.
    w.covers.load(url);
    card.setShown(false);
    card.setShown(true);
    EXPECT_TRUE(w.covers.inFlight().isEmpty());
    EXPECT_EQ(w.server.requests().size(), 1);
    EXPECT_TRUE(w.env.logMessages().isEmpty());
}

TEST(ArtworkImages, AViewThatGoesMidDownloadCostsNoOtherViewItsCover) {
    World w;
    w.serve("/cover.png", 200, png(Qt::blue));
    CoverFlip flip(w.env.clock(), w.env.defaults());
    const QUrl url = w.at("/cover.png");
    auto first = std::make_unique<Artwork>(url, 24, 6, true, w.covers, flip, w.env.clock());
    first->setShown(true);
    Artwork second(url, 104, 13, true, w.covers, flip, w.env.clock());
    second.setShown(true);
    int changes = 0;
    QObject::connect(&second, &Artwork::changed, [&] { ++changes; });

    // The event loop has not run yet in this test, so the answer cannot have been handled and the
    // download is still under way here.
    first.reset();  // the view that started the download goes
    w.settle(url);

    EXPECT_TRUE(w.covers.image(url));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(w.server.requests().size(), 1);
    EXPECT_TRUE(w.env.logMessages().isEmpty()) << w.env.logMessages().join('\n').toStdString();
}

TEST(ArtworkImages, AnImageIsTakenWhateverTheStatusAndFileAddressesLoadLikeDownloads) {
    World w;
    w.serve("/missing.png", 404, png(Qt::green));
    const QUrl missing = w.at("/missing.png");
    w.covers.load(missing);
    w.settle(missing);
    ASSERT_TRUE(w.covers.image(missing));
    EXPECT_EQ(w.covers.image(missing)->pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(w.env.logMessages(), QStringList{"artwork: HTTP 404 for missing.png"});
    // A 404 that carries a decodable image counts as a success, so there is no second attempt; the
    // status only leaves a log line.
    EXPECT_EQ(w.server.requests().size(), 1);

    const QString path = w.env.home() + "/Library/Caches/Brimvale/MusicArtwork/song-1.img";
    // Opening a file for writing does not create its parent directories.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(QImage(QSize(4, 4), QImage::Format_RGB32), "JPEG"));
    // Closing flushes the buffered bytes to disk before the cache reads the file.
    file.close();
    const QUrl local = QUrl::fromLocalFile(path);
    w.covers.load(local);
    w.settle(local);
    EXPECT_TRUE(w.covers.image(local));
    EXPECT_EQ(w.covers.order(), (QList<QUrl>{missing, local}));
}

TEST(ArtworkImages, AFailedDownloadIsTriedTwiceLoggedAndForgotten) {
    World w;
    const QByteArray page = "<html><body>Not found</body></html>";
    w.serve("/gone.jpg", 404, page);
    const QUrl url = w.at("/gone.jpg");
    QList<QPair<QUrl, bool>> ended;
    QObject::connect(&w.covers, &ArtworkImages::loadEnded, [&](const QUrl& u, bool stored) {
        ended.append({u, stored});
    });

    w.covers.load(url);
    w.untilRetryWaits();
    EXPECT_EQ(w.server.requests().size(), 1);
    EXPECT_NEAR(*w.env.clock().nextDue() - w.env.clock().monotonic(), 0.4, 1e-9) << "the wait is on the clock";
    // This leaves 0.01 of the wait, so the one scheduled entry is still the retry; settle() then
    // advances over the rest.
    w.env.clock().advance(0.39);
    EXPECT_EQ(w.env.clock().scheduledCount(), 1) << "no second attempt before 0.4 s";
    w.settle(url);

    // The page is 35 bytes long, so the line reads "35 bytes that aren't an image — gone.jpg".
    // Each attempt logs its status and this line, and giving up adds one more, which makes five.
    const QString bytes = QString::number(page.size()) + " bytes that aren't an image — gone.jpg";
    EXPECT_EQ(w.env.logMessages(),
              (QStringList{"artwork: HTTP 404 for gone.jpg", "artwork: " + bytes, "artwork: HTTP 404 for gone.jpg",
                           "artwork: " + bytes, "artwork: gave up on " + url.toString()}));
    EXPECT_EQ(w.server.requests().size(), 2);
    EXPECT_TRUE(w.covers.images().isEmpty());
    EXPECT_TRUE(w.covers.inFlight().isEmpty());
    // The signal comes once for the whole load, not once for each attempt.
    EXPECT_EQ(ended, (QList<QPair<QUrl, bool>>{{url, false}}));

    // Nothing remembers the failure: a later call asks again, and succeeds now.
    w.serve("/gone.jpg", 200, png(Qt::yellow));
    w.covers.load(url);
    w.settle(url);
    EXPECT_EQ(w.server.requests().size(), 3);
    EXPECT_TRUE(w.covers.image(url));
}

// Transfers that bring no answer fail their attempt with the reason.
TEST(ArtworkImages, ATransferWithNoAnswerFailsBothAttemptsWithItsReason) {
    // A deadline of 0.05 falls inside the 0.4 window of retryWaits(), so settle() steps the
    // virtual clock to it as it does for a retry. That is how the route holding its answer back
    // for 30 can end without a real wait.
    World w({.transferTimeout = 0.05, .decode = {}});
    w.server.setRoute("/closed.png", {200, {}, "", 0, true});
    w.server.setRoute("/slow.png", {200, {}, png(Qt::red), 30, false});
    const QString fifo = w.env.home() + "/cover-pipe.png";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a loader that simply opened it would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char* name;
        QUrl url;
    } cases[] = {
        {"closed unanswered", w.at("/closed.png")},
        {"silent past the transfer time-out", w.at("/slow.png")},
        {"a missing file", QUrl::fromLocalFile(w.env.home() + "/no-such-cover.png")},
        {"a FIFO, refused rather than waited on", QUrl::fromLocalFile(fifo)},
        {"an address no player gives", QUrl("qrc:/cover.png")},
        {"not an address", QUrl("http://")},
    };
    for (const auto& c : cases) {
        // The cases share one World and its log keeps growing, so each case looks only at the
        // lines added since this count.
        const int before = int(w.env.logMessages().size());
        w.covers.load(c.url);
        w.settle(c.url);
        const QStringList lines = w.env.logMessages().mid(before);
        ASSERT_EQ(lines.size(), 3) << c.name << ": " << lines.join('\n').toStdString();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const QString prefix = QStringLiteral("artwork: attempt %1 failed — ").arg(attempt);
            EXPECT_TRUE(lines[attempt - 1].startsWith(prefix)) << c.name << ": " << lines[attempt - 1].toStdString();
            EXPECT_GT(lines[attempt - 1].size(), prefix.size()) << c.name << ": a reason is given";
        }
        EXPECT_EQ(lines[2], "artwork: gave up on " + c.url.toString()) << c.name;
        EXPECT_FALSE(w.covers.image(c.url)) << c.name;
    }
    // The held answer is still being held: the server lets it go as it stops.
}

TEST(ArtworkImages, ABodyOverSixteenMebibytesIsNoImage) {
    World w;
    QByteArray huge = png(Qt::red);
    // The PNG at the front is still valid and the zeros merely trail it, so the refusal has to
    // come from the size and not from undecodable data.
    huge.append(QByteArray(CoverDecoder::kMaxBytes, '\0'));
    w.serve("/huge.png", 200, huge);
    const QUrl url = w.at("/huge.png");
    w.covers.load(url);
    w.settle(url);
    const QStringList lines = w.env.logMessages();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    const QRegularExpression refused("^artwork: (\\d+) bytes that aren't an image — huge.png$");
    for (int i = 0; i < 2; ++i) {
        const auto match = refused.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        // The log has to report a count beyond the limit; the exact figure is left open.
        EXPECT_GT(match.captured(1).toLongLong(), CoverDecoder::kMaxBytes);
    }
    EXPECT_FALSE(w.covers.image(url));
}

TEST(ArtworkImages, TheFortyFirstCoverDropsTheFirstStoredEvenWhileItIsShown) {
    World w;
    CoverFlip flip(w.env.clock(), w.env.defaults());
    QList<QUrl> urls;
    // The bound is inclusive, giving one cover more than the cache holds. With a limit of 40 the
    // last hue is 40 * 8 = 320, still within the 0 to 359 that fromHsv accepts.
    for (int i = 0; i <= ArtworkImages::kLimit; ++i) {
        w.serve(QStringLiteral("/c%1.png").arg(i), 200, png(QColor::fromHsv(i * 8, 200, 200)));
        urls.append(w.at(QStringLiteral("/c%1.png").arg(i)));
    }
    Artwork shown(urls[0], 84, 9, true, w.covers, flip, w.env.clock());
    shown.setShown(true);
    w.settle(urls[0]);
    int changes = 0;
    // Connected only after the first cover has settled, so its arrival is not counted and the
    // single change expected below is the eviction.
    QObject::connect(&shown, &Artwork::changed, [&] { ++changes; });

    // Drawing it again and again does not make it younger.
    for (int i = 1; i <= ArtworkImages::kLimit; ++i) {
        QImage frame(84, 84, QImage::Format_ARGB32_Premultiplied);
        // Declared after the frame so that the painter is destroyed first; a QPainter must not
        // outlive the image it draws on.
        QPainter painter(&frame);
        shown.paint(painter, {0, 0}, 0);
        w.covers.load(urls[i]);
        // Settling each load before the next starts makes the storing order equal the index order,
        // which the comparison with urls.mid(1) relies on.
        w.settle(urls[i]);
    }

    EXPECT_EQ(w.covers.images().size(), ArtworkImages::kLimit);
    EXPECT_EQ(w.covers.order(), urls.mid(1));
    EXPECT_FALSE(w.covers.image(urls[0]));
    EXPECT_EQ(changes, 1) << "the view redraws once, when its cover goes";

    // Shown afresh, it downloads its cover anew.
    shown.setShown(false);
    shown.setShown(true);
    w.settle(urls[0]);
    EXPECT_TRUE(w.covers.image(urls[0]));
    // One request for each of the kLimit + 1 covers, plus one for the first cover's second
    // download: 42 with a limit of 40.
    EXPECT_EQ(w.server.requests().size(), ArtworkImages::kLimit + 2);
}

TEST(ArtworkImages, DecodingRunsOnABackgroundThreadAndTheStateStaysOnTheMainThread) {
    // Declared before the World because the decode function keeps a reference to it, so it has to
    // outlive the cache. A decoding thread writes it, and the test reads it only after settle()
    // has seen the load end.
    QThread* decodedOn = nullptr;
    World w({.transferTimeout = 15, .decode = [&decodedOn](const QByteArray& bytes) {
                 decodedOn = QThread::currentThread();
                 return CoverDecoder::decode(bytes);
             }});
    QList<QThread*> announcedOn;
    // A direct connection runs the lambda on whichever thread emits the signal. The default type
    // would queue a signal from another thread over to the receiver's thread, and the check would
    // then pass even for a wrong emitter.
    QObject::connect(
        &w.covers, &ArtworkImages::imagesChanged, &w.covers,
        [&](const QList<QUrl>&) { announcedOn.append(QThread::currentThread()); }, Qt::DirectConnection);
    w.serve("/cover.png", 200, png(Qt::red));
    const QUrl url = w.at("/cover.png");
    w.covers.load(url);
    w.settle(url);

    ASSERT_NE(decodedOn, nullptr);
    EXPECT_NE(decodedOn, QCoreApplication::instance()->thread());
    // Comparing with a one-element list also checks that the change was announced exactly once.
    EXPECT_EQ(announcedOn, QList<QThread*>{QCoreApplication::instance()->thread()});
}

TEST(CoverDecoder, CoversAreTurnedUprightAndShrunkToAtMostATenTwentyFourSquare) {
    QImage wide(2048, 1024, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QImage portrait(200, 100, QImage::Format_RGB32);  // stored on its side, tagged to turn a quarter
    portrait.fill(Qt::blue);
    QByteArray turned;
    {
        // The inner block ends the writer and the buffer before the bytes are used.
        QBuffer buffer(&turned);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // For JPEG the turn is written as orientation metadata and the pixels stay 200 by 100, so
        // only a decoder that applies the tag reports 100 by 200.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        ASSERT_TRUE(writer.write(portrait));
    }
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"large and wide", encoded(wide, "JPEG"), {1024, 512}},
        {"small stays as it is", png(Qt::red, {300, 300}), {300, 300}},
        {"orientation applied", turned, {100, 200}},
        {"not an image", "<html></html>", {0, 0}},
        {"empty", {}, {0, 0}},
    };
    // The wide image is halved on both sides, from 2048 by 1024 to 1024 by 512, which keeps its
    // proportions. Input that cannot be decoded gives a null image, whose size is 0 by 0; it has
    // no valid format either, so the format check is skipped for it.
    for (const auto& c : cases) {
        const QImage image = CoverDecoder::decode(c.bytes);
        EXPECT_EQ(image.size(), c.size) << c.name;
        if (image.isNull()) continue;
        EXPECT_TRUE(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
            << c.name;
    }
}
