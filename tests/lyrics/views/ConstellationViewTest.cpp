/*
 * Checks how a sung line becomes a constellation: a star for each word sung so far, links between
 * near stars, and rings and a label for the newest. Most tests build lyrics with oneLine, wrap
 * them with viewOf and read the geometry that draw returns for a canvas size and a time. Others
 * paint the view into an image with drawn and look at pixels or recorded texts. Positions come
 * from a generator seeded by the line's text, which is why exact coordinates can be expected.
 */
#include "lyrics/views/ConstellationView.h"
#include "model/lyrics/LyricClock.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QSizeF kCanvas(1000, 600);

// One line at 10 s whose words start at 10, 11, 12, … (its end 30 s).
Lyrics oneLine(const QString& text) {
    // The end is passed as 0 and settled by Lyrics::make. Words are split at single spaces and
    // last half a second, so "one two three" is sung at 10, 11 and 12 s.
    LyricLine line{10, text, 0, {}};
    const QStringList words = text.split(u' ');
    for (int k = 0; k < words.size(); ++k) line.words.append({words[k], 10.0 + k, 10.5 + k});
    return Lyrics::make({line, LyricLine{30, QStringLiteral("next"), 0, {}}}, true, {});
}

// The two spans are fractions of the canvas width: 0.2 and 0.8 of 1000 points give an ellipse from
// x = 200 to 800. The arrival of 0.8 s is the time a new word takes to settle.
ConstellationView viewOf(const Lyrics& lyrics, double lower = 0.2, double upper = 0.8) {
    ConstellationView view;
    view.lyrics = lyrics;
    view.track = TestTracks::song();
    view.spanLower = lower;
    view.spanUpper = upper;
    view.arrival = 0.8;
    return view;
}

QImage drawn(const ConstellationView& view, double now, DrawnTexts* texts = nullptr) {
    QImage image(kCanvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, tests for transparency and for equal
    // pictures would depend on leftover memory.
    image.fill(Qt::transparent);
    // Declared before the painter, so that it is destroyed after it and covers all the drawing.
    std::optional<DrawnTexts::Recording> recording;
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    view.paintAt(painter, QRectF(QPointF(0, 0), kCanvas), now);
    return image;
}

}  // namespace

// Literal values pin the seed and the generator. A change to either would move the stars of
// existing lines, and the coordinates expected in the tests below would no longer hold.
TEST(ConstellationView, TheGeneratorAndSeedAreFixed) {
    EXPECT_EQ(ConstellationView::seed(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(ConstellationView::seed("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(ConstellationView::seed("Hold on"), 0x8ca813905f2b7071ULL);
    ConstellationView::Random random(1);
    EXPECT_EQ(random.next(), 908834774ULL);
    EXPECT_EQ(random.next(), 1093944153ULL);
    EXPECT_EQ(random.next(), 1392341196ULL);
}

TEST(ConstellationView, WordsLieOnASeededSpiralInTheEllipse) {
    const auto layout = viewOf(oneLine("stars in the night")).draw(kCanvas, 20);
    // With the spans 0.2 and 0.8 the ellipse is 600 wide. Vertically it runs from 126 to 498 on
    // the 600-point canvas. At 20 s the four words, which start at 10 to 13 s, have been sung.
    EXPECT_EQ(layout.ellipse, QRectF(200, 126, 600, 372));
    const QList<QPointF> expected{{551.7024597808602, 252.9881153719341},
                                  {539.8854800184486, 411.32113587237734},
                                  {306.04972729163245, 232.32876538752367},
                                  {772.7837371437316, 285.316754047741}};
    ASSERT_EQ(layout.stars.size(), 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(layout.stars[j].centre.x(), expected[j].x(), 1e-9) << j;
        EXPECT_NEAR(layout.stars[j].centre.y(), expected[j].y(), 1e-9) << j;
    }
    // Another text turns and jitters differently.
    const QList<QPointF> other = ConstellationView::positions(QStringLiteral("stars in the light"), 4, layout.ellipse);
    // One changed word gives another seed, so even the first star, whose word is the same, lies
    // elsewhere.
    EXPECT_NE(other[0], expected[0]);
}

TEST(ConstellationView, LinksJoinThePreviousAndTheNearestEarlierStar) {
    const ConstellationView view = viewOf(oneLine("one two three four five"));
    // Only the first word: no link.
    EXPECT_TRUE(view.draw(kCanvas, 10.5).links.isEmpty());
    // The second word links only to the first.
    auto layout = view.draw(kCanvas, 11.9);
    ASSERT_EQ(layout.links.size(), 1);
    EXPECT_TRUE(layout.links[0].toPrevious);
    // At 11.9 s the second word is 0.9 s old, past its arrival of 0.8 s, so this link is at full
    // length.
    EXPECT_EQ(layout.links[0].from, layout.stars[0].centre);
    // From the third word on: the previous one and the nearest of the others,
    // each only when no more than 34% of the smaller side (204 points) away.
    layout = view.draw(kCanvas, 20);
    const QList<QPointF> p = ConstellationView::positions("one two three four five", 5, layout.ellipse);
    QList<std::pair<QPointF, QPointF>> expected;
    const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() <= 204; };
    // Works out the links anew from the positions, in the order the layout must list them: for
    // each star first the link to its predecessor, then the one to the nearest of the others. Star
    // 1 has no others, so nearest stays -1. Star 4 chooses among 0, 1 and 2, since 3 is its
    // predecessor. On a tie the earlier star wins.
    for (int j = 1; j < 5; ++j) {
        if (near(p[j - 1], p[j])) expected.append({p[j - 1], p[j]});
        int nearest = -1;
        for (int k = 0; k <= j - 2; ++k)
            if (nearest < 0 || QLineF(p[k], p[j]).length() < QLineF(p[nearest], p[j]).length()) nearest = k;
        if (nearest >= 0 && near(p[nearest], p[j])) expected.append({p[nearest], p[j]});
    }
    ASSERT_EQ(layout.links.size(), expected.size());
    // Makes sure the comparison below has links to work on; two empty lists would also be equal.
    ASSERT_GE(expected.size(), 3) << "the fixture has links of both kinds";
    for (int k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(layout.links[k].width, 0.8);
        EXPECT_NEAR(layout.links[k].opacity, layout.links[k].toPrevious ? 0.5 : 0.22, 1e-12);
        EXPECT_NEAR(QLineF(layout.links[k].from, expected[k].first).length(), 0, 1e-9) << k;
        // The end of a link moves while its word arrives. The fifth word starts at 14 s and has
        // settled at 14.8 s, so at 20 s the ends lie on the stars.
        EXPECT_NEAR(QLineF(layout.links[k].to, expected[k].second).length(), 0, 1e-9) << "arrived: " << k;
    }
}

TEST(ConstellationView, StarsFurtherApartThanAThirdOfTheSmallerSideAreNotJoined) {
    // A flat, wide canvas: at most 34 points apart, on an ellipse 2000 wide.
    const ConstellationView view = viewOf(oneLine("far apart words here"), 0, 1);
    // The smaller side is now the height: 0.34 × 100 = 34 points. With the width as the measure,
    // links of up to 680 points would pass.
    const auto layout = view.draw(QSizeF(2000, 100), 20);
    ASSERT_EQ(layout.stars.size(), 4);
    for (const auto& link : layout.links) EXPECT_LE(QLineF(link.from, link.to).length(), 34 + 1e-9);
}

TEST(ConstellationView, ANewWordArrivesOverTheArrivalTime) {
    const ConstellationView view = viewOf(oneLine("one two three"));
    // Word 2 starts at 11 s; arrival 0.8 s.
    auto start = view.draw(kCanvas, 11);
    // A word counts as sung from the exact moment of its start, so the star is there at 11 s with
    // the arrival at zero.
    ASSERT_EQ(start.stars.size(), 2);
    const auto& newest = start.stars[1];
    EXPECT_TRUE(newest.newest);
    EXPECT_EQ(newest.tip, 21);
    EXPECT_EQ(newest.waist, 3.6);
    EXPECT_EQ(newest.fill, QColor(Qt::white));
    EXPECT_EQ(newest.labelSize, 56);
    // The label starts 44 points under the star and rises to 34 by the end of the arrival. The
    // large ring of 60 points belongs to the arrival alone, while the ring of 26 stays and fades
    // from 0.8 to 0.35.
    EXPECT_NEAR(newest.labelCentre.y(), newest.centre.y() + 44, 1e-9);
    ASSERT_EQ(start.rings.size(), 2);
    EXPECT_EQ(start.rings[0].radius, 26);
    EXPECT_NEAR(start.rings[0].colour.alphaF(), 0.8, 0.01);
    EXPECT_EQ(start.rings[1].radius, 60);
    EXPECT_EQ(start.rings[1].width, 1.5);
    EXPECT_NEAR(start.rings[1].colour.alphaF(), 0.4, 0.01);
    EXPECT_TRUE(start.links.isEmpty()) << "zero length at the start";

    auto arrived = view.draw(kCanvas, 11.8);
    ASSERT_EQ(arrived.rings.size(), 1);
    EXPECT_EQ(arrived.rings[0].radius, 26);
    EXPECT_NEAR(arrived.rings[0].colour.alphaF(), 0.35, 0.01);
    EXPECT_NEAR(arrived.stars[1].labelCentre.y(), arrived.stars[1].centre.y() + 34, 1e-9);
    ASSERT_EQ(arrived.links.size(), 1);
    EXPECT_NEAR(QLineF(arrived.links[0].to, arrived.stars[1].centre).length(), 0, 1e-9);
    EXPECT_NEAR(arrived.links[0].opacity, 0.5, 1e-12);

    // Halfway the link has grown by the ease-out cubic of q.
    const auto half = view.draw(kCanvas, 11.4);
    const QLineF full(half.stars[0].centre, half.stars[1].centre);
    // At 11.4 s half of the 0.8 s has passed, so q = 0.5 and the link covers 1 - (1 - 0.5)³ =
    // 0.875 of the way.
    EXPECT_NEAR(QLineF(half.links[0].from, half.links[0].to).length(), full.length() * (1 - 0.125), 1e-6);

    // The earlier word is small: e = 7 × settle, label 18 points under it.
    const auto& earlier = arrived.stars[0];
    EXPECT_FALSE(earlier.newest);
    EXPECT_EQ(earlier.tip, 7);
    EXPECT_EQ(earlier.waist, 1.5);
    EXPECT_NEAR(earlier.fill.alphaF(), 0.55, 0.01);
    EXPECT_EQ(earlier.labelSize, 18);
    // 18 is the size of the label's type; its centre lies 15 points under the star.
    EXPECT_NEAR(earlier.labelCentre.y(), earlier.centre.y() + 15, 1e-9);
    EXPECT_NEAR(earlier.labelColour.alphaF(), 0.62, 0.01);

    // Without an arrival time a word is there at once.
    ConstellationView instant = view;
    // An arrival of zero must not lead to a division by zero. The word is treated as settled at
    // its start: one ring, and a link at full length.
    instant.arrival = 0;
    const auto atOnce = instant.draw(kCanvas, 11);
    ASSERT_EQ(atOnce.rings.size(), 1);
    EXPECT_NEAR(atOnce.rings[0].colour.alphaF(), 0.35, 0.01);
    ASSERT_EQ(atOnce.links.size(), 1);
    EXPECT_EQ(atOnce.links[0].to, atOnce.stars[1].centre);
}

TEST(ConstellationView, TheStarIsFourQuadraticPoints) {
    const QPainterPath star = ConstellationView::star(QPointF(100, 50), 21, 3.6);
    ASSERT_GE(star.elementCount(), 9);
    EXPECT_EQ(QPointF(star.elementAt(0)), QPointF(100, 29));
    // Quadratics become cubics: control points follow each move.
    const QList<QPointF> tips{{121, 50}, {100, 71}, {79, 50}, {100, 29}};
    // Element 0 is the starting move, and each cubic adds two control points and its end. The tips
    // are therefore elements 3, 6, 9 and 12, clockwise from the right and back to the top.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(QPointF(star.elementAt(3 + 3 * k)), tips[k]) << k;
    EXPECT_EQ(star.boundingRect(), QRectF(79, 29, 42, 42));
    EXPECT_TRUE(star.contains(QPointF(100, 50)));
    // This point lies inside the bounding box, 10 right of and 10 above the centre, but on the
    // diagonal, where the outline draws in towards the waist.
    EXPECT_FALSE(star.contains(QPointF(110, 40))) << "the waist is narrow";
}

TEST(ConstellationView, NothingIsDrawnUntilAWordIsSung) {
    LyricLine late{10, QStringLiteral("late start"), 0, {}};
    // The words start two seconds after their line. It is the start of a word, not of the line,
    // that brings the first star.
    late.words = {{QStringLiteral("late"), 12, 13}, {QStringLiteral("start"), 13, 14}};
    const ConstellationView view = viewOf(Lyrics::make({late}, true, {}));
    EXPECT_TRUE(view.draw(kCanvas, 9).empty()) << "before the first line";
    EXPECT_TRUE(view.draw(kCanvas, 11).empty()) << "the line has started, no word yet";
    EXPECT_TRUE(ImageChecks::fullyTransparent(drawn(view, 11)));
    EXPECT_EQ(view.draw(kCanvas, 12).stars.size(), 1);
    EXPECT_TRUE(viewOf(Lyrics{}).draw(kCanvas, 5).empty());
}

TEST(ConstellationView, AOneWordLineIsOneStarWithRingsAndALabel) {
    const ConstellationView view = viewOf(oneLine("Hello"));
    // 0.2 s into the word the arrival is still running, which is why two rings are expected.
    const auto layout = view.draw(kCanvas, 10.2);
    ASSERT_EQ(layout.stars.size(), 1);
    EXPECT_TRUE(layout.links.isEmpty());
    EXPECT_EQ(layout.rings.size(), 2);
    DrawnTexts texts;
    const QImage image = drawn(view, 10.2, &texts);
    ASSERT_EQ(texts.texts().size(), 1);
    EXPECT_EQ(texts.texts()[0].text, "Hello");
    const QPointF at = layout.stars[0].centre;
    EXPECT_NEAR(at.x(), 340.4921826730989, 1e-9);
    EXPECT_EQ(ImageChecks::at(image, int(at.x()), int(at.y())), QColor(Qt::white)) << "the star's heart";
    // The ring of 26 points is drawn around it; inside, between star and ring, is clear.
    EXPECT_GT(ImageChecks::at(image, int(at.x() + 26), int(at.y())).alpha(), 0);
    // The diagonal offset of 13 and 13 is about 18 points from the centre: beyond the star's
    // outline there and short of the ring at 26.
    EXPECT_EQ(ImageChecks::at(image, int(at.x() + 13), int(at.y() - 13)).alpha(), 0);
}

TEST(ConstellationView, OneLineGivesTheSamePictureEveryTime) {
    const ConstellationView view = viewOf(oneLine("the same picture twice"));
    const QImage first = drawn(view, 14);
    EXPECT_FALSE(ImageChecks::fullyTransparent(first));
    // The view is built afresh here, so the equal picture has to come from the text and the time
    // and not from anything kept in the first view.
    EXPECT_EQ(drawn(viewOf(oneLine("the same picture twice")), 14), first);
    EXPECT_NE(drawn(viewOf(oneLine("the same picture thrice")), 14), first);
}

TEST(ConstellationView, AFrozenTimeIgnoresTheClockAndABrightPaletteInksBlack) {
    TestHost env;
    const LyricClock clock(env.defaults(), env.host().audioHardware());
    ConstellationView view = viewOf(oneLine("frozen in time"));
    view.frozenAt = 11.5;
    // A frozen time is returned as it is; neither the track nor the frame time of 123456 has a
    // say.
    EXPECT_EQ(clock.at(view.track, 123456, view.frozenAt), 11.5);
    view.frozenAt.reset();
    view.track.position = 3;
    view.track.isPlaying = false;
    // Once the frozen time is cleared the track counts. It is paused, so the large frame time adds
    // nothing to its position of 3 s.
    EXPECT_EQ(clock.at(view.track, 123456, view.frozenAt), 3);
    view.palette = ArtworkPalette{.colors = {}, .averageBrightness = 0.7, .contrast = {}, .dominantHue = 0};
    const auto layout = view.draw(kCanvas, 12);
    EXPECT_EQ(layout.ink, QColor(Qt::black));
    EXPECT_EQ(layout.stars.back().fill, QColor(Qt::black));
    // The palette holds no colours, so the ring falls back to grey. rgb() leaves out the ring's
    // opacity, which changes during the arrival.
    EXPECT_EQ(layout.rings.back().colour.rgb(), Palette::systemGrey().rgb());
}
