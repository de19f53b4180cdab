#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextMeasurer.h"

#include <QImage>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Widths measured by the table start from an empty table in every test.
struct MarqueeTest : ::testing::Test {
    // Clearing at both ends also keeps the made-up widths of these tests from reaching tests
    // outside the fixture.
    MarqueeTest() { Marquee::clearWidths(); }
    ~MarqueeTest() override { Marquee::clearWidths(); }
    FixedTextMeasurer measurer;
    QFont font = TextMeasurer::systemFont(11, QFont::DemiBold);

    // The table is keyed by size, face and text, not by the measurer's setting: asking again for
    // the same text with another width would still give the first one until clearWidths() is
    // called. The marquee moves 24 points a second and rests 1.8 s at each end.
    Marquee line(const QString& text, double width) {
        measurer.setWidth(text, width);
        return Marquee(text, font, Qt::white, 24, 1.8);
    }
};

}  // namespace

TEST_F(MarqueeTest, StandsStillUpToTwoPointsOverAndGlidesBeyond) {
    const struct {
        const char* name;
        double width;
        bool glides;
        // Seconds for two rests and two glides, or 0 for a text that stands still: 48 over gives 2
        // * (1.8 + 48 / 24) = 7.6.
        double period;
    } cases[] = {
        {"narrower", 80, false, 0},         {"exactly as wide", 100, false, 0},
        {"two points over", 102, false, 0}, {"two and a half over", 102.5, true, 2 * (1.8 + 2.5 / 24)},
        {"48 over", 148, true, 7.6},
    };
    for (const auto& c : cases) {
        const Marquee m = line(QString::fromLatin1(c.name), c.width);
        EXPECT_EQ(m.glides(100), c.glides) << c.name;
        EXPECT_NEAR(m.period(100), c.period, 1e-9) << c.name;
        // An interval of 0 asks for no further frames, so a text that fits must not cause redraws.
        EXPECT_EQ(m.frameInterval(100) > 0, c.glides) << c.name;
        if (!c.glides) {
            EXPECT_EQ(m.offset(100, 12345.6), 0) << c.name;
        }
    }
    const Marquee empty("", font, Qt::white, 24, 1.8);
    EXPECT_EQ(empty.textWidth(), 0);
    EXPECT_FALSE(empty.glides(0));
    // A two-and-a-half-point overhang glides that far and no further.
    const Marquee slight = line("slight", 102.5);
    // The time is one rest plus the whole first glide, the moment at which the far end is reached.
    EXPECT_NEAR(slight.offset(100, 1.8 + 2.5 / 24), -2.5, 1e-9);
}

TEST_F(MarqueeTest, RestsGlidesRestsAndGlidesBackOverOnePeriod) {
    const Marquee m = line("Evening Drive", 148);  // 48 over at 24 points a second: 2 s each way
    // Whole periods since 2001 land on τ = 0; pick a frame time that is one.
    const double base = 7.6 * 100000;
    // `still`: how long it stays where it is from then on (no frame needed).
    const struct {
        // Seconds into the period: rest to 1.8, glide left to 3.8, rest to 5.6, glide back to 7.6.
        // At 2.3 the text has moved for 0.5 s, so it is at -12. Values above 7.6 wrap: 10.6 is 3.0
        // into the next period, 1.2 s of gliding, hence -28.8.
        double tau;
        double offset;
        double still;
    } cases[] = {
        {0.1, 0, 1.7}, {1.0, 0, 0.8}, {1.8, 0, 0},   {2.3, -12, 0},  {2.8, -24, 0}, {3.9, -48, 1.7}, {4.5, -48, 1.1},
        {5.6, -48, 0}, {6.1, -36, 0}, {6.6, -24, 0}, {7.5, -2.4, 0}, {7.7, 0, 1.7}, {9.0, 0, 0.4},   {10.6, -28.8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(m.offset(100, base + c.tau), c.offset, 1e-6) << "τ " << c.tau;
        EXPECT_NEAR(m.stillFor(100, base + c.tau), c.still, 1e-6) << "τ " << c.tau;
    }
    // stillFor() gives 0 during a glide as well, so 0 alone does not tell a moving text from one
    // that fits.
    EXPECT_EQ(line("Evening", 100).stillFor(100, base + 1.0), 0) << "a text that fits never glides";
    // The position is the clock's: two marquees built apart agree.
    const Marquee again = line("Evening Drive", 148);
    EXPECT_EQ(again.offset(100, base + 3.1), m.offset(100, base + 3.1));
}

TEST_F(MarqueeTest, WidthsAreKeptByPointSizeFaceAndText) {
    QFont eleven = font;
    eleven.setPointSizeF(11);
    // The size keeps one decimal even when it is whole, so 11 is written as 11.0.
    EXPECT_EQ(Marquee::cacheKey("Song", eleven), "11.0|" + Marquee::faceName(eleven) + "|Song");
    eleven.setPointSizeF(9.5);
    EXPECT_TRUE(Marquee::cacheKey("Song", eleven).startsWith("9.5|"));

    Marquee::width("Song", font);
    Marquee::width("Song", font);
    EXPECT_EQ(measurer.calls().size(), 1) << "the second is served from the table";
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() * 2);
    Marquee::width("Song", regular);
    Marquee::width("Song", larger);
    EXPECT_EQ(Marquee::cachedWidths(), 3) << "another face and another size are entries of their own";
    EXPECT_NE(Marquee::faceName(regular), Marquee::faceName(font));
}

TEST_F(MarqueeTest, TheTableIsEmptiedBeforeAStoreOnceItHoldsMoreThan200) {
    // The size is checked before storing: the 201st text finds 200 entries, which is not more than
    // 200, and is added. The next new text finds 201, empties the table and is left as its only
    // entry.
    for (int i = 0; i < 201; ++i) Marquee::width(QString::number(i), font);
    EXPECT_EQ(Marquee::cachedWidths(), 201);
    Marquee::width("0", font);
    EXPECT_EQ(Marquee::cachedWidths(), 201) << "a stored width is no new entry";
    Marquee::width("the 202nd", font);
    EXPECT_EQ(Marquee::cachedWidths(), 1);
    // What was measured before is measured again, and right.
    EXPECT_EQ(Marquee::width("12", font), 2 * 0.5 * 11);
}

namespace {
// Safe to call from any thread: no record of calls.
class CountingMeasurer final : public TextMeasurer {
public:
    double width(const QString& text, const QFont&) const override {
        ++calls;
        return double(text.size()) * 3;
    }
    // Mutable because width() is const, atomic because several threads count at once.
    mutable std::atomic<int> calls{0};
};
}  // namespace

TEST(MarqueeWidths, MeasuredFromSeveralThreadsAtOnce) {
    Marquee::clearWidths();
    CountingMeasurer measurer;
    const TextMeasurer* previous = TextMeasurer::install(&measurer);
    const QFont font = TextMeasurer::systemFont(11, QFont::DemiBold);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < 6; ++n) {
        threads.emplace_back([&, n] {
            for (int i = 0; i < 400; ++i) {
                // Lengths 1 to 250 in three letters make 750 distinct texts. Six threads share
                // three letters, so two threads ask for the same texts, and 400 rounds go back
                // over the first 150.
                const QString text = QString(i % 250 + 1, QChar('a' + n % 3));
                if (Marquee::width(text, font) != double(text.size()) * 3) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Only after the joins, as the threads may still be calling the local measurer before that.
    TextMeasurer::install(previous);
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(Marquee::cachedWidths(), 201);
    EXPECT_GE(measurer.calls, 750) << "each distinct text measured at least once";
    Marquee::clearWidths();
}

TEST_F(MarqueeTest, AGlidingTextIsClippedToItsFrameAndAFittingOneIsNot) {
    const QString text = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM");
    const auto draw = [&](double measured, double frameWidth) {
        measurer.setWidth(text, measured);
        // The same text is drawn twice with different widths, so the first width must be dropped
        // from the table.
        Marquee::clearWidths();
        QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Marquee(text, font, Qt::white, 24, 1.8).paint(painter, QRectF(20, 10, frameWidth, 20), 0);
        painter.end();
        return image;
    };
    const auto opaque = [](const QColor& c) { return c.alpha() > 0; };
    const QImage gliding = draw(1000, 60);
    EXPECT_GT(ImageChecks::count(gliding, opaque, QRect(20, 0, 60, 40)), 0);
    // The frame ends at x = 80; counting starts one pixel later to leave out its edge.
    EXPECT_EQ(ImageChecks::count(gliding, opaque, QRect(81, 0, 319, 40)), 0) << "nothing past the frame";
    // Measured as fitting (within 2 points): drawn whole, past a narrow frame.
    const QImage still = draw(61, 60);
    EXPECT_GT(ImageChecks::count(still, opaque, QRect(82, 0, 318, 40)), 0) << "overhangs unclipped";
}
