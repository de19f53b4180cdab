/*
 * Saves pictures and non-pictures in the test's home and asks for a preview of each in a box of 80
 * by 80. An answer comes only when the clock runs its pending work, so each case checks before and
 * after that step.
 */
#include "platform/desktop/files/ImageReaderThumbnails.h"
#include "support/TestHost.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

// This desktop's previews, decoded on the clock's background queue.
TEST(ImageReaderThumbnails, FitsPicturesInTheBoxAndFailsEverythingElse) {
    TestHost env;
    // Twice as wide as high: the width sets the scale, 80 / 400 = 0.2, and 200 * 0.2 gives the
    // height of 40.
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(env.home() + "/wide.png"));
    QImage tiny(10, 10, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    ASSERT_TRUE(tiny.save(env.home() + "/tiny.png"));
    QFile text(env.home() + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    ImageReaderThumbnails generator(env.clock());
    const struct {
        const char* file;
        std::optional<QSize> size;
    } cases[] = {
        {"wide.png", QSize(80, 40)},
        {"tiny.png", QSize(10, 10)},  // never blown up
        {"notes.txt", std::nullopt},
        {"missing.png", std::nullopt},
    };
    for (const auto& c : cases) {
        // The outer optional says whether an answer came, the inner one whether it holds a
        // picture; a single one could not tell a failure from silence.
        std::optional<std::optional<QImage>> answer;
        bool inBackground = false;
        generator.generate(QUrl::fromLocalFile(env.home() + "/" + c.file), {80, 80},
                           [&](std::optional<QImage> preview) {
                               inBackground = env.clock().inBackgroundTask();
                               answer = std::move(preview);
                           });
        EXPECT_FALSE(answer) << "answered later, not on the caller's stack: " << c.file;
        // The callback writes to this turn's locals by reference, so it has to run before the turn
        // ends.
        env.clock().runPending();
        ASSERT_TRUE(answer) << c.file;
        EXPECT_TRUE(inBackground) << c.file;
        EXPECT_EQ(answer->has_value(), c.size.has_value()) << c.file;
        if (*answer && c.size) {
            EXPECT_EQ((*answer)->size(), *c.size) << c.file;
        }
    }
}

// A named pipe dropped on the shelf is no picture: it is refused at once,
// never opened and waited on until some writer comes.
TEST(ImageReaderThumbnails, APipeIsRefusedNotWaitedOn) {
    TestHost env;
    // The name ends like a picture's, so the refusal cannot come from the extension.
    const QString pipe = env.home() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(ImageReaderThumbnails::decode(pipe, {80, 80}), std::nullopt);
}
