/*
 * Draws the backdrop of two simulated screens into images and checks pixels, hit regions, drawn
 * texts, call counters and the wait until the next frame. A test builds a World, changes a
 * setting, the track or a flag, and renders again; the change travels through the model, defaults
 * and callbacks that the views share. A view's painter carries state from one render to the next
 * (a blurred cover, a running fade, a spring), so the order of changes, clock steps and renders
 * matters. Tests of motion pass explicit times: one part-way, one past the end.
 */
#include "base/SettingsKeys.h"
#include "lockscreen/backdrop/BackdropPainter.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "lockscreen/backdrop/LockScreenLayout.h"
#include "lockscreen/backdrop/LockScreenWords.h"
#include "model/IslandModel.h"
#include "model/lyrics/LyricClock.h"
#include "platform/UserDefaults.h"
#include "support/ImageChecks.h"
#include "support/PlainArtwork.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "support/TestScreens.h"
#include "support/TestTracks.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The addresses serve as keys: World files a picture under each in its artwork, and a track picks
// one by carrying the same address.
const QUrl kCover(QStringLiteral("https://covers.test/one.png"));
const QUrl kOtherCover(QStringLiteral("https://covers.test/two.png"));
constexpr QSize kScreen(1512, 982);

// Blobs and words that only say they were asked for, in a mark of their own.
class CountedWords final : public LockScreenWords {
public:
    // Keeps a reference, so the clock must outlive this object; World declares its clock before
    // its words for that reason.
    explicit CountedWords(const LyricClock& clock) : m_clock(clock) {}
    // The fill is green at opacity 30 of 255, so it tints the frame without hiding what lies
    // beneath, and a test can find the blobs by their green.
    void paintBlobs(QPainter& painter, const QRectF& frame, const ArtworkPalette&, double) const override {
        ++blobs;
        painter.fillRect(frame, QColor(0, 255, 0, 30));
    }
    // Draws nothing, so words never alter a tested pixel; what is recorded is how often they were
    // asked for and with which renderer.
    void paintWords(QPainter&, const QRectF&, const Words& words, double) const override {
        ++wordsDrawn;
        lastRenderer = words.renderer;
    }
    const LyricClock& clock() const override { return m_clock; }

    // The counters are mutable because the paint methods that raise them are const. They run on
    // over the World's whole life, so a test compares with an earlier value or starts from a new
    // World.
    mutable int blobs = 0;
    mutable int wordsDrawn = 0;
    // Empty until the first words are drawn, and it keeps its last value when later renders draw
    // none.
    mutable std::optional<Renderer> lastRenderer;

private:
    const LyricClock& m_clock;
};

// A cover whose four quarters are red, green, blue and yellow.
QImage quarters() {
    // A new QImage holds undefined pixels; the four 32 × 32 fills cover the 64 × 64 picture
    // completely, so no clearing is needed.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 32, Qt::red);
    p.fillRect(32, 0, 32, 32, Qt::green);
    p.fillRect(0, 32, 32, 32, Qt::blue);
    p.fillRect(32, 32, 32, 32, Qt::yellow);
    return image;
}

LyricLine line(double time, const char* text) {
    LyricLine l;
    l.time = time;
    l.text = QString::fromLatin1(text);
    return l;
}

// Two screens, locked with a playing track that has a cover, a palette and
// synced lyrics; one view per screen.
struct World {
    // The body runs after both views have been constructed, so they meet the screens, settings and
    // track as later changes, not as their starting state.
    World() {
        env.host().screens().setScreens({TestScreens::notchedBuiltIn(), TestScreens::studio()});
        env.defaults().set(Settings::lockScreenGlow.text(), QStringLiteral("off"));
        NowPlaying track = TestTracks::song();
        track.artworkURL = kCover;
        model.setNowPlaying(track);
        ArtworkPalette palette;
        // Set by hand and unrelated to the quarters' colours; no palette is worked out from the
        // cover here.
        palette.colors = {QColor(200, 40, 120), QColor(40, 60, 200)};
        model.setPalette(palette);
        model.setLyrics(Lyrics::make({line(0, "one two three"), line(100, "four five")}, true, "test"));
        // The first cover has a different colour in each corner, so a test can tell which part of
        // it a pixel shows; the second is plain white.
        artwork.images[kCover] = quarters();
        artwork.setColour(kOtherCover, Qt::white);
    }

    void style(const char* name) { env.defaults().set(Settings::lockScreenStyle.text(), QString::fromLatin1(name)); }
    // The two callbacks read the flags at the moment they are called, so a test can flip a flag on
    // a living World. They capture this, so a World must stay where it was built.
    LockScreenBackdropView::Services services() {
        return {env.clock(),
                env.host().screens(),
                env.defaults(),
                artwork,
                &words,
                nullptr,
                [this] { return canFavourite; },
                [this] { return favourite; }};
    }
    // The frame of display `display`'s view, settled.
    QImage render(LockScreenBackdropView& view, DrawnTexts* texts = nullptr, HitRegions* hits = nullptr) {
        // The helper passes the same t every time, and no test moves it, so two renders differ
        // only through what was changed between them. Tests of motion call the view directly with
        // times of their own.
        return view.render(kScreen, t, texts, hits);
    }

    // Declaration order matters: the model takes env, words takes clock, and the views'
    // initialisers call services(), which refers to the members above them. Destruction runs the
    // other way, so the views go before what they refer to.
    TestHost env;
    TestModel model{env, IslandModel::Role::preview};
    PlainArtwork artwork;
    LyricClock clock{env.defaults(), env.host().audioHardware()};
    CountedWords words{clock};
    bool canFavourite = true;
    bool favourite = false;
    double t = 800000000;
    // Both views get the same model and services and differ only in the last argument, so a
    // difference between their pictures comes from there.
    LockScreenBackdropView main{model, services(), 1};
    LockScreenBackdropView second{model, services(), 2};
};

QRect pixels(const QRectF& r) { return r.toAlignedRect(); }

// A pixel as the picture holds it, its colour premultiplied by its opacity:
// a fading layer shows in it where the un-premultiplied colour would not.
QRgb raw(const QImage& image, QPoint p) { return reinterpret_cast<const QRgb*>(image.constScanLine(p.y()))[p.x()]; }

// Changes a copy of the current track and sets it whole. The optional is dereferenced unchecked,
// so a track must be playing, as it is after World's constructor.
void pause(World& w) {
    NowPlaying paused = *w.model.nowPlaying();
    paused.isPlaying = false;
    w.model.setNowPlaying(paused);
}

}  // namespace

TEST(LockScreenBackdropView, ButtonsAndStarSitOnTheGeometrysSquares) {
    World w;
    HitRegions hits;
    const QImage image = w.render(w.main, nullptr, &hits);
    // The expected squares come from the view's own scene at the size just rendered, so drawing,
    // hit regions and geometry are held to one another rather than to numbers copied here.
    const BackdropGeometry g = w.main.scene(QSizeF(kScreen)).geometry();
    ASSERT_FALSE(g.star.isEmpty());
    for (const auto& [name, square] :
         {std::pair{"star", g.star}, std::pair{"previous", g.previous}, std::pair{"play", g.play},
          std::pair{"next", g.next}, std::pair{"cover", g.cover}}) {
        const HitRegions::Region* region = hits.named(QString::fromLatin1(name));
        ASSERT_NE(region, nullptr) << name;
        EXPECT_EQ(region->rect, square) << name;
    }
    EXPECT_EQ(g.play.size(), QSizeF(46, 46));
    EXPECT_EQ(g.star.size(), QSizeF(38, 38));

    // Each button darkens its circle and draws its white symbol inside it;
    // without favourites the star's corner of the cover is the cover's own.
    w.canFavourite = false;
    // The same view at the same time with the star withheld: this picture shows what the cover
    // looks like where the star was.
    const QImage noStar = w.render(w.main);
    const auto darkened = [](const QImage& a, const QImage& b, QPoint p) {
        return ImageChecks::at(a, p.x(), p.y()).lightness() < ImageChecks::at(b, p.x(), p.y()).lightness();
    };
    // Four pixels in from the square's left edge at half its height, the point lies on the
    // darkened circle but beside the star symbol, whose white would make it lighter.
    EXPECT_TRUE(darkened(image, noStar, QPoint(int(g.star.left()) + 4, int(g.star.center().y()))));
    for (const QRectF& button : {g.previous, g.play, g.next}) {
        // Asking for more than 200 in all three channels picks out near-white, which neither the
        // darkened circle nor a pure red, green, blue or yellow cover pixel reaches.
        const int bright = ImageChecks::count(
            image, [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }, pixels(button));
        EXPECT_GT(bright, 10) << "the symbol";
    }
}

TEST(LockScreenBackdropView, OnlyTheMainScreenHasHolesForTheLoginWindow) {
    World w;
    for (const char* style : {"type", "poster", "minimal", "lava", "aurora"}) {
        w.style(style);
        const QImage main = w.render(w.main);
        const QImage second = w.render(w.second);
        // Taken anew for each style, after it was set. The main view's hole positions serve for
        // the second picture too, as both were drawn at the same size.
        const BackdropGeometry g = w.main.scene(QSizeF(kScreen)).geometry();
        for (const auto& hole : {g.lowerHole, g.upperHole}) {
            const QPoint c = hole.ellipse.center().toPoint();
            EXPECT_LT(ImageChecks::at(main, c.x(), c.y()).alpha(), 20) << style;
            EXPECT_GE(ImageChecks::at(second, c.x(), c.y()).alpha(), 250) << style;
        }
        // Away from the holes both are covered (the lava's blur fades only its very edges).
        EXPECT_GE(ImageChecks::at(main, 300, kScreen.height() / 2).alpha(), 250) << style;
    }
}

TEST(LockScreenBackdropView, MinimalIsPlainBlackWithTheTitleAndDrawsNoFramesWhilePaused) {
    World w;
    w.style("minimal");
    DrawnTexts texts;
    const QImage image = w.render(w.second, &texts);
    // Points near three corners, well away from the middle, where the cover and texts are.
    for (const QPoint p : {QPoint(2, 2), QPoint(1500, 20), QPoint(20, 970)})
        EXPECT_TRUE(ImageChecks::near(ImageChecks::at(image, p.x(), p.y()), Qt::black)) << p.x() << "," << p.y();
    EXPECT_EQ(w.words.blobs, 0) << "minimal draws no blobs";
    QStringList drawn;
    for (const auto& text : texts.texts()) drawn.append(text.text);
    // The exact list also proves that no lyric line was written, although the track has synced
    // lyrics.
    EXPECT_EQ(drawn, (QStringList{"Song", "Band"}));

    // The painter is asked directly, without rendering, so the inputs that a view would pass have
    // to be put together by hand.
    const BackdropPainter::Inputs inputs{w.artwork, &w.words, nullptr, nullptr};
    const BackdropPainter& painter = w.second.painter();
    pause(w);
    EXPECT_FALSE(painter.nextFrame(w.second.scene(QSizeF(kScreen)), w.t + 5, inputs));
    w.style("constellation");
    const auto next = painter.nextFrame(w.second.scene(QSizeF(kScreen)), w.t + 5.04, inputs);
    ASSERT_TRUE(next) << "the blobs drift";
    // At 5.04 s the next step is due at 5.1 s, hence 0.06. Doubles near 800000000 are about 1.2e-7
    // apart, so the difference can't be exact; 1e-6 leaves room for that.
    EXPECT_NEAR(*next, 0.06, 1e-6) << "at their next step";
}

TEST(LockScreenBackdropView, ThePosterIsSharpToTheCornersAndTheBlurredCoverIsNot) {
    World w;
    w.style("poster");
    const QImage poster = w.render(w.second);
    // The cover fills a square of the screen's width centred on it: the
    // screen's corners show its quarters, shaded darker towards the bottom.
    const auto hue = [&](const QImage& image, int x, int y) { return ImageChecks::at(image, x, y).hue(); };
    // Hue is compared because shading towards black lowers a colour's brightness but leaves its
    // hue alone: a half-dark red still has hue 0.
    EXPECT_EQ(hue(poster, 0, 0), QColor(Qt::red).hue());
    EXPECT_EQ(hue(poster, 1511, 0), QColor(Qt::green).hue());
    EXPECT_EQ(hue(poster, 0, 981), QColor(Qt::blue).hue());
    EXPECT_EQ(hue(poster, 1511, 981), QColor(Qt::yellow).hue());
    // Beside the line between two quarters the poster keeps its colour; the blur mixes them.
    const QColor sharp = ImageChecks::at(poster, 736, 10);
    // The quarters meet at x = 756. One cover pixel is 1512 / 64 ≈ 23.6 wide here, so x = 736
    // still lies in the last red column, and smooth scaling mixes it only with red. The floor of 1
    // demands some real red when there is no green at all.
    EXPECT_GT(sharp.red(), 3 * std::max(1, sharp.green()));
    w.style("type");
    // Six pixels left of the seam a sharp picture would be red; the blur brings in enough green
    // that red is less than twice as strong.
    const QColor blurred = ImageChecks::at(w.render(w.second), 750, 10);
    EXPECT_LT(blurred.red(), 2 * blurred.green());
}

TEST(LockScreenBackdropView, WithoutAnArtworkAddressNoCoverGroupButTheBlobsAndWords) {
    World w;
    w.style("karaoke");
    NowPlaying track = *w.model.nowPlaying();
    track.artworkURL.reset();
    w.model.setNowPlaying(track);
    HitRegions hits;
    const QImage image = w.render(w.main, nullptr, &hits);
    // The buttons and the star belong to the cover group too, so without an address nothing at all
    // can be hit.
    EXPECT_TRUE(hits.regions().isEmpty());
    EXPECT_TRUE(w.artwork.calls.isEmpty()) << "no cover, no background";
    EXPECT_GT(w.words.blobs, 0);
    // Nothing was revealed in this test; World's lyrics are synced, and for this style that is
    // enough.
    EXPECT_EQ(w.words.lastRenderer, LockScreenWords::Renderer::kinetic) << "karaoke's words are always out";
    EXPECT_GT(ImageChecks::at(image, 756, 491).green(), 0) << "the blobs in the middle band";
    // CountedWords fills its frame at an even opacity of 30, so the drop to 2 or less near the top
    // is the work of the code calling it.
    EXPECT_LE(ImageChecks::at(image, 756, 5).alpha(), 2) << "faded out towards the top";
}

TEST(LockScreenBackdropView, TheWordsRendererFollowsTheStyleOnceTheWordsAreOut) {
    World w;
    w.style("constellation");
    w.render(w.main);
    EXPECT_EQ(w.words.wordsDrawn, 0) << "in until the cover is right-clicked";
    w.model.setCoverRevealed(true);
    w.render(w.main);
    EXPECT_EQ(w.words.lastRenderer, LockScreenWords::Renderer::constellation);
    // The cover stays revealed, so the missing timing is the only reason left for drawing no
    // words.
    w.model.setLyrics(Lyrics::make({line(0, "plain")}, false, "test"));
    // The count is compared, not lastRenderer, which would still hold the value from the render
    // before.
    const int before = w.words.wordsDrawn;
    w.render(w.main);
    EXPECT_EQ(w.words.wordsDrawn, before) << "unsynced lyrics draw no words";
}

TEST(LockScreenBackdropView, TheBlurredCoverIsMadeOncePerCoverAndSize) {
    World w;
    w.style("type");
    // Reads the painter's running total each time it is called; the steps below build on one
    // another, so their order can't be changed without changing the numbers.
    const auto made = [&] { return w.second.painter().blursMade(); };
    w.render(w.second);
    w.render(w.second);
    EXPECT_EQ(made(), 1) << "the same cover at the same size";
    w.style("karaoke");
    w.render(w.second);
    EXPECT_EQ(made(), 1) << "a different shade over the same blur";
    w.second.render(QSize(1920, 1080), w.t);
    EXPECT_EQ(made(), 2) << "a new size";
    NowPlaying track = *w.model.nowPlaying();
    track.artworkURL = kOtherCover;
    w.model.setNowPlaying(track);
    w.second.render(QSize(1920, 1080), w.t);
    EXPECT_EQ(made(), 3) << "a new cover";
    // Address and size are unchanged, but the signal says that the picture behind the address may
    // be another one, so a blur kept under the same address and size must not be reused.
    emit w.artwork.changed();
    w.second.render(QSize(1920, 1080), w.t);
    EXPECT_EQ(made(), 4) << "the cover's image arrived";
}

TEST(LockScreenBackdropView, TheCoverGroupSpringsAsideWhenTheWordsComeOut) {
    World w;
    w.style("minimal");
    pause(w);
    // A painter of its own, driven by hand: follow() tells it the scene at a time, placement()
    // reads where things are at a time. Plain seconds such as 100 and 101 therefore do.
    BackdropPainter painter;
    BackdropScene scene = w.main.scene(QSizeF(kScreen));
    // The first follow has no earlier position to come from and just sets the starting place; the
    // second, with the words out, starts the slide at 101.
    painter.follow(scene, 100);
    const QRectF before = scene.geometry().cover;
    scene.layout.coverRevealed = true;
    painter.follow(scene, 101);
    const QRectF after = scene.geometry().cover;
    // If the reveal left the cover in place, the checks for a position in between would mean
    // nothing, so the test ends here.
    ASSERT_NE(before, after);
    EXPECT_EQ(painter.placement(101).cover, before) << "it starts where it was";
    const QRectF mid = painter.placement(101.15).cover;
    EXPECT_LT(mid.center().x(), before.center().x());
    EXPECT_GT(mid.center().x(), after.center().x());
    // Compared exactly: three seconds on, the spring rests on its target and not merely near it.
    EXPECT_EQ(painter.placement(104).cover, after);
    // Minimal and paused: only the slide asks for frames.
    const BackdropPainter::Inputs inputs{w.artwork, nullptr, nullptr, nullptr};
    EXPECT_EQ(painter.nextFrame(scene, 101.15, inputs), 1.0 / 60) << "while it slides";
    painter.follow(scene, 104);
    EXPECT_FALSE(painter.nextFrame(scene, 104, inputs)) << "settled, nothing moves";
}

TEST(LockScreenBackdropView, TheBackgroundFadesFromTheOldToTheNewAndThenAsksForNoFrames) {
    // The second screen's top-left corner, clear of the cover group: the
    // poster's red quarter, minimal's black, or nothing.
    const QPoint corner(2, 2);
    const auto withoutCover = [](World& w) {
        NowPlaying track = *w.model.nowPlaying();
        track.artworkURL.reset();
        w.model.setNowPlaying(track);
    };
    // Each case gives a starting state and one change to it, and between them they cover
    // background to background, background to nothing, and nothing to background.
    const struct {
        const char* name;
        std::function<void(World&)> before, after;
    } cases[] = {
        {"the style chooses another", [](World& w) { w.style("poster"); }, [](World& w) { w.style("minimal"); }},
        {"the cover's address vanishes", [](World& w) { w.style("poster"); }, withoutCover},
        {"the cover's address appears",
         [&](World& w) {
             w.style("poster");
             withoutCover(w);
         },
         [](World& w) {
             NowPlaying track = *w.model.nowPlaying();
             track.artworkURL = kCover;
             w.model.setNowPlaying(track);
         }},
        {"the track goes", [](World& w) { w.style("poster"); }, [](World& w) { w.model.setNowPlaying(std::nullopt); }},
    };
    for (const auto& c : cases) {
        // A new World per case, so no fade or remembered background reaches the next one.
        World w;
        pause(w);
        c.before(w);
        // Moves the change under test a second away from the set-up's own changes, so that they
        // aren't noted at the same moment.
        w.env.clock().advance(1);
        // The view times a change by the test clock, so the render times must be counted from the
        // same clock; World's fixed t would bear no relation to it.
        const double t0 = FrameTime::now(w.env.clock());
        // The old background has to be drawn before the change, both as the picture to compare
        // with and as what the painter fades from.
        const QImage before = w.second.render(kScreen, t0);
        c.after(w);  // noted by the view at t0
        const QImage mid = w.second.render(kScreen, t0 + BackdropPainter::kBackgroundFade / 2);
        const BackdropPainter::Inputs inputs{w.artwork, &w.words, nullptr, nullptr};
        const BackdropScene scene = w.second.scene(QSizeF(kScreen));
        EXPECT_EQ(w.second.painter().nextFrame(scene, t0 + BackdropPainter::kBackgroundFade / 2, inputs), 1.0 / 60)
            << c.name << ": frames while it fades";
        const QImage done = w.second.render(kScreen, t0 + BackdropPainter::kBackgroundFade + 1e-3);
        EXPECT_FALSE(w.second.painter().nextFrame(scene, t0 + BackdropPainter::kBackgroundFade + 1e-3, inputs))
            << c.name << ": none once it is over";
        const QImage settled = w.second.render(kScreen, t0 + 5);

        // Red tells the backgrounds apart: strong in the poster's red quarter, 0 for black and for
        // nothing. Half-way through a fade it must lie strictly between, in whichever direction
        // the case goes.
        const int from = qRed(raw(before, corner));
        const int to = qRed(raw(settled, corner));
        const int between = qRed(raw(mid, corner));
        ASSERT_NE(from, to) << c.name;
        EXPECT_GT(between, std::min(from, to)) << c.name;
        EXPECT_LT(between, std::max(from, to)) << c.name;
        // Whole images are compared, so any trace of the old background, anywhere on the screen,
        // would fail.
        EXPECT_EQ(done, settled) << c.name << ": the new background alone once the fade is over";
    }
}

TEST(LockScreenBackdropView, AStyleSharingTheBlurredCoverChangesItsShadeWithoutAFade) {
    World w;
    pause(w);
    w.style("type");
    w.env.clock().advance(1);
    const double t0 = FrameTime::now(w.env.clock());
    w.style("karaoke");
    const QImage now = w.second.render(kScreen, t0 + 0.05);
    // Two layers at half opacity drawn over each other cover 1 − 0.5 × 0.5 = 75 %, about 191 of
    // 255, so full opacity shortly after the change rules out a crossfade.
    EXPECT_EQ(qAlpha(raw(now, QPoint(2, 2))), 255) << "one background, not two half-faded ones";
}

TEST(LockScreenBackdropView, TheStarsGlyphIsReplacedOnASpring) {
    World w;
    pause(w);
    w.style("minimal");
    const BackdropGeometry g = w.main.scene(QSizeF(kScreen)).geometry();
    // Inside the circle's ring: the outline star in white, the filled one in the accent's blue.
    const QRect inside = pixels(g.star).adjusted(4, 4, -4, -4);
    struct Ink {
        long white = 0, accent = 0;
    };
    // Adds up strength rather than counting pixels, so a fading glyph gives a smaller sum even
    // while it covers the same area.
    const auto ink = [&](const QImage& image) {
        Ink sum;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb p = raw(image, QPoint(x, y));
                // Green 120 with blue 240 adds 120 to the accent; green 200 with blue 210 adds 200
                // to the white. A pure red pixel, as in the cover's first quarter, adds to
                // neither.
                if (qBlue(p) > qGreen(p) + 30)
                    sum.accent += qBlue(p) - qGreen(p);
                else if (qGreen(p) > 30 && std::abs(qGreen(p) - qBlue(p)) < 25)
                    sum.white += qGreen(p);
            }
        return sum;
    };
    w.env.clock().advance(1);
    const double t0 = FrameTime::now(w.env.clock());
    const Ink plain = ink(w.main.render(kScreen, t0));
    w.favourite = true;
    // The flag is a plain bool that announces nothing, so the view has to be told to look again;
    // the clock has stood still since t0, which makes that the spring's start.
    w.main.refresh();  // noted at t0
    const Ink mid = ink(w.main.render(kScreen, t0 + 0.06));
    const BackdropPainter::Inputs inputs{w.artwork, &w.words, nullptr, nullptr};
    const BackdropScene scene = w.main.scene(QSizeF(kScreen));
    EXPECT_EQ(w.main.painter().nextFrame(scene, t0 + 0.06, inputs), 1.0 / 60);
    EXPECT_FALSE(w.main.painter().nextFrame(scene, t0 + 2, inputs)) << "settled, nothing moves";
    const Ink filled = ink(w.main.render(kScreen, t0 + 2));

    // Alone, each glyph is all of the ink (but for a few edge pixels the tests mistake).
    EXPECT_LT(plain.accent * 10, plain.white);
    EXPECT_LT(filled.white * 10, filled.accent);
    // Half-way both glyphs show, each fainter than on its own.
    EXPECT_GT(mid.white, 0);
    EXPECT_LT(mid.white, plain.white);
    EXPECT_GT(mid.accent, 0);
    EXPECT_LT(mid.accent, filled.accent);
}
