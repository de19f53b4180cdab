/*
 * Checks a preview cache that asks a generator for pictures and keeps a limited number of them. A
 * request goes out with load, the simulated generator holds it until the test releases or fails
 * it, and the answer takes effect once the clock runs its pending work. Tests stop between those
 * steps to see what the cache reports meanwhile.
 */
#include "support/TestHost.h"
#include "widgets/shelf/Thumbnails.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// These paths need not exist, since the simulated generator is answered by hand.
QUrl file(int n) { return QUrl::fromLocalFile(QStringLiteral("/shelf/file-%1.png").arg(n)); }

QImage picture(int pixels, QColor colour = Qt::red) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

struct Cache {
    TestHost env;
    // Declared before the cache, whose callback reads it through `this`: a test can change the
    // scale after construction, but a copied or moved Cache would leave the callback pointing at
    // the old object.
    std::optional<double> screenScale = 1.0;
    Thumbnails thumbnails{env.host().thumbnailGenerator(), env.clock(), [this] { return screenScale; }};

    SimThumbnailGenerator& generator() { return env.host().thumbnailGenerator(); }
    // Asks for a preview and answers it at once.
    void cache(int n) {
        thumbnails.load(file(n), 40);
        ASSERT_TRUE(generator().release(file(n), picture(40)));
        env.clock().runPending();
    }
};

}  // namespace

// The limit is 60. Files 0 to 59 fill the cache, file 0 is looked up, and storing file 60 still
// drops file 0. Eviction by last use would have dropped file 1 instead.
TEST(Thumbnails, EvictsByFirstStoreEvenAfterALookup) {
    Cache c;
    for (int n = 0; n < Thumbnails::kLimit; ++n) c.cache(n);
    EXPECT_FALSE(c.thumbnails.image(file(0)).isNull()) << "looked up just before the 61st";
    c.cache(Thumbnails::kLimit);
    EXPECT_TRUE(c.thumbnails.image(file(0)).isNull());
    EXPECT_FALSE(c.thumbnails.image(file(1)).isNull());
    EXPECT_EQ(c.thumbnails.order().size(), Thumbnails::kLimit);
    EXPECT_EQ(c.thumbnails.order().front(), file(1));
    EXPECT_EQ(c.thumbnails.order().back(), file(Thumbnails::kLimit));
}

TEST(Thumbnails, AReplacementKeepsItsPlace) {
    Cache c;
    for (int n = 0; n < 3; ++n) c.cache(n);
    c.thumbnails.store(picture(40, Qt::blue), file(0));
    EXPECT_EQ(c.thumbnails.order(), (QList<QUrl>{file(0), file(1), file(2)}));
    EXPECT_EQ(c.thumbnails.image(file(0)).pixelColor(0, 0), QColor(Qt::blue));
}

TEST(Thumbnails, AsksOnceWhilePendingAndAgainAfterAFailure) {
    Cache c;
    c.thumbnails.load(file(1), 40);
    c.thumbnails.load(file(1), 40);
    EXPECT_EQ(c.generator().requests().size(), 1);
    EXPECT_TRUE(c.thumbnails.isLoading(file(1)));

    ASSERT_TRUE(c.generator().fail(file(1)));
    EXPECT_TRUE(c.thumbnails.isLoading(file(1))) << "the answer waits for the main thread";
    c.env.clock().runPending();
    EXPECT_FALSE(c.thumbnails.isLoading(file(1)));
    EXPECT_TRUE(c.thumbnails.image(file(1)).isNull());
    c.thumbnails.load(file(1), 40);
    // A failure isn't remembered, so the file is asked for again. The list of requests only grows
    // here: 2 now, 3 after file 2.
    EXPECT_EQ(c.generator().requests().size(), 2);

    c.cache(2);
    c.thumbnails.load(file(2), 40);
    EXPECT_EQ(c.generator().requests().size(), 3) << "a cached preview is not asked for";
}

TEST(Thumbnails, UsesScaleTwoWithoutAMainScreen) {
    Cache c;
    c.screenScale = std::nullopt;
    c.thumbnails.load(file(1), 40);
    ASSERT_EQ(c.generator().requests().size(), 1);
    // 40 points at scale 2 make 80 pixels, and the stored image has to carry that scale to measure
    // 40 again below.
    EXPECT_EQ(c.generator().requests()[0].pixels, QSize(80, 80));
    ASSERT_TRUE(c.generator().release(file(1), picture(80)));
    c.env.clock().runPending();
    EXPECT_EQ(c.thumbnails.image(file(1)).deviceIndependentSize(), QSizeF(40, 40));
}

TEST(Thumbnails, AnAnswerAfterTheCacheIsGoneDoesNothing) {
    TestHost env;
    auto thumbnails = std::make_unique<Thumbnails>(env.host().thumbnailGenerator(), env.clock());
    thumbnails->load(file(1), 40);
    thumbnails.reset();
    // The request outlives the cache and can still be answered. The test passes if running the
    // late answer touches nothing that was destroyed.
    ASSERT_TRUE(env.host().thumbnailGenerator().release(file(1), picture(40)));
    env.clock().runPending();
}
