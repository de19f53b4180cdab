/*
 * Builds expanded media cards and their transport buttons, draws them offscreen, and checks
 * layout, drawn words, click regions, colours and the parts that need repeated frames. Cards owns
 * the host, measurer and covers; its card() makes a MediaExpanded for a given state and its draw()
 * paints one while recording texts and hit regions beside the pixels. The first test ties layout()
 * to plain numbers, and later tests take their expected rectangles from layout() on a card in the
 * same state. The last two tests examine TransportControls without a card around it.
 */
#include "island/CardPainters.h"
#include "media/artwork/Artwork.h"
#include "media/artwork/ArtworkImages.h"
#include "media/views/MediaCards.h"
#include "media/views/MediaExpanded.h"
#include "model/lyrics/CardLyrics.h"
#include "model/media/CoverFlip.h"
#include "support/FixedTextMeasurer.h"
#include "support/ImageChecks.h"
#include "support/TestHost.h"
#include "support/TestTracks.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Both geometries share their first value and are used with the same slot, so a difference between
// two rows comes from the notch itself.
const NotchGeometry kNotch{200, 38, true};
const NotchGeometry kNoNotch{200, 0, false};
// The card's slot on a display with a 200-point notch: 592 wide, 118 high below the band.
const QRectF kSlot(154, 38, 592, 118);
// A fixed drawing time keeps the pictures independent of the real clock.
const double kAt = 800000000;

Lyrics someLyrics() {
    LyricLine line;
    line.time = 1;
    line.text = "la la";
    return Lyrics::make({line}, true, "test");
}

// Transparent pixels are ruled out first, since their colour channels say nothing about what is
// seen. The tolerance lets slightly blended pixels count as accent too.
bool accent(const QColor& c) { return c.alpha() > 0 && ImageChecks::near(c, Palette::accent(), 40); }

// Cards drawn offscreen, with the two cover views the program keeps.
struct Cards {
    MediaExpanded card(const NowPlaying& track, bool showingLyrics, const NotchGeometry& notch,
                       PlayerModes::Modes modes = {}, bool withLyrics = true) const {
        std::optional<Lyrics> lyrics;
        if (withLyrics) lyrics = someLyrics();
        // The cover follows showingLyrics: the 104-point one beside lyrics, otherwise the 84-point
        // one. The layout test expects these same sides. Whether lyrics can be shown is worked out
        // from the optional, so leaving them out also changes the card's tooltip and badge.
        return MediaExpanded(track, lyrics, showingLyrics, MediaExpanded::canShowLyrics(lyrics), std::nullopt, modes,
                             notch, showingLyrics ? lyricsCover : cover);
    }

    struct Frame {
        QImage image;
        DrawnTexts texts;
        HitRegions hits;
        // Keeps the recorded order, which the tests compare too: a text drawn earlier must come
        // earlier in the list.
        QStringList words() const {
            QStringList all;
            for (const auto& text : texts.texts()) all.append(text.text);
            return all;
        }
        QStringList regions() const {
            QStringList names;
            for (const auto& region : hits.regions()) names.append(region.name);
            return names;
        }
    };
    Frame draw(const MediaExpanded& card, const MediaExpanded::Actions& actions = {}) const {
        Frame frame;
        frame.image = QImage(900, 220, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so without this fill the pixel counts would mean
        // nothing.
        frame.image.fill(Qt::black);
        // Opened before the painter and, being declared earlier, closed after it, so the recording
        // spans the whole paint call.
        const DrawnTexts::Recording recording(frame.texts, &frame.image);
        QPainter painter(&frame.image);
        card.paint(painter, kSlot, kAt, &frame.hits, &actions);
        return frame;
    }

    TestHost env;  // before the measurer: a host starts with the real fonts
    FixedTextMeasurer measurer;
    // Members are initialised in the order they are declared. These two need env, and the covers
    // below need both of them, so the order must not change.
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    Artwork cover{std::nullopt, 84, 9, true, covers, flip, env.clock()};
    Artwork lyricsCover{std::nullopt, 104, 13, true, covers, flip, env.clock()};
};

}  // namespace

TEST(MediaExpanded, PartsMoveWithTheLyricsAndTheNotch) {
    Cards cards;
    const struct {
        const char* name;
        bool lyrics;
        NotchGeometry notch;
        double side;
        double detailsHeight;
        double scrubberLead;
        double scrubberDown;
    } cases[] = {
        {"details beside a notch", false, kNotch, 84, 52, 120, 80},
        {"details without a notch", false, kNoNotch, 84, 52, 120, 80},
        {"lyrics beside a notch", true, kNotch, 104, 110, 0, 132},
        {"lyrics without a notch", true, kNoNotch, 104, 127, 0, 144},
    };
    // Left is 154 + 18 = 172 and top is 38 + 8 = 46; the expected rectangles below are measured
    // from this corner.
    const double left = kSlot.left() + 18, top = kSlot.top() + 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = cards.card(TestTracks::song(), c.lyrics, c.notch).layout(kSlot);
        // The column is 104 wide, so the 84-point cover is moved in by 10 to x = 182 while the
        // lyrics cover fills it from 172.
        EXPECT_EQ(l.cover, QRectF(left + (104 - c.side) / 2, top, c.side, c.side)) << "centred in its column";
        // The overhang is (104 - 122) / 2 = -9, which centres the row under the column. It hangs
        // from the bottom of the cover, so the larger lyrics cover pushes it 20 points down.
        EXPECT_EQ(l.transport, QPointF(left - 9, top + c.side + 10)) << "the 122-point row overhangs by 9";
        EXPECT_EQ(l.details, QRectF(left + 120, top, 592 - 36 - 120, c.detailsHeight));
        // 556 is the slot's 592 less a margin of 18 on both sides. Beside the details the scrubber
        // starts 120 in and is 436 wide; under the lyrics it takes the full 556.
        EXPECT_EQ(l.scrubber, QRectF(left + c.scrubberLead, top + c.scrubberDown, 556 - c.scrubberLead, 32));
        // Holds in the rows without lyrics as well: the rectangle is laid out whether or not it is
        // drawn.
        EXPECT_EQ(l.lyrics.height(), 110) << "the lyrics view's height";
        EXPECT_EQ(l.lyricsHeader.isEmpty(), c.notch.hasNotch) << "a title line over the lyrics only without a notch";
    }
}

TEST(MediaExpanded, DetailsShowTitleArtistAndAlbumWhenThereIsOne) {
    Cards cards;
    NowPlaying track = TestTracks::song(false);
    track.album = "Coastlines";
    EXPECT_EQ(cards.draw(cards.card(track, false, kNotch)).words(),
              (QStringList{"Song", "Band", "Coastlines", "0:00", "3:20"}));
    track.album.clear();
    EXPECT_EQ(cards.draw(cards.card(track, false, kNotch)).words(), (QStringList{"Song", "Band", "0:00", "3:20"}))
        << "no album line for an empty album";
    track.title.clear();
    // An empty title is replaced by a fixed text rather than skipped, unlike an empty album.
    EXPECT_EQ(cards.draw(cards.card(track, false, kNotch)).words().first(), "Not playing");

    // With lyrics the details are hidden; the title line shows over them only without a notch.
    track = TestTracks::song(false);
    EXPECT_EQ(cards.draw(cards.card(track, true, kNotch)).words(), (QStringList{"0:00", "3:20"}));
    const auto frame = cards.draw(cards.card(track, true, kNoNotch));
    EXPECT_EQ(frame.words(), (QStringList{"Song — Band", "0:00", "3:20"}));
    // The title line is drawn before the two times, so it is the first recorded text.
    EXPECT_NEAR(frame.texts.texts().first().points, 9.5, 1e-3);
    EXPECT_NEAR(frame.texts.texts().first().opacity, 0.4, 1e-3);
}

TEST(MediaExpanded, RegionsTooltipsAndBadgesFollowTheState) {
    Cards cards;
    const NowPlaying track = TestTracks::song();
    const QStringList controls{"media.shuffle", "media.previous", "media.playPause",
                               "media.next",    "media.repeat",   "media.scrubber"};

    // No lyrics to show and no favouriting: no badge, no star.
    auto frame = cards.draw(cards.card(track, false, kNotch, {}, false));
    // The order is part of the check. The card's region covers the whole slot and comes first,
    // with the smaller regions that lie on it after.
    EXPECT_EQ(frame.regions(), (QStringList{"media.card", "media.cover"} + controls));
    EXPECT_EQ(frame.hits.named("media.cover")->tooltip, "No lyrics for this track");
    EXPECT_EQ(frame.hits.named("media.card")->rect, kSlot) << "the whole card";
    const auto plain = cards.card(track, false, kNotch, {}, false).layout(kSlot);
    // Shows that the cover brings no accent pixels of its own, so those counted later come from
    // the star and the badge.
    EXPECT_EQ(ImageChecks::count(frame.image, accent, plain.cover.toAlignedRect()), 0);

    PlayerModes::Modes modes;
    modes.canFavourite = true;
    frame = cards.draw(cards.card(track, false, kNotch, modes));
    // The star lies on the cover's corner, and its region is listed after the cover's.
    EXPECT_EQ(frame.regions(), (QStringList{"media.card", "media.cover", "media.favourite"} + controls));
    EXPECT_EQ(frame.hits.named("media.cover")->tooltip, "Show lyrics");
    EXPECT_EQ(frame.hits.named("media.favourite")->tooltip, "Add to Favourites");
    const auto l = cards.card(track, false, kNotch, modes).layout(kSlot);
    EXPECT_EQ(l.favourite, QRectF(l.cover.topLeft(), QSizeF(30, 30)));
    EXPECT_EQ(l.lyricsBadge, QRectF(l.cover.right() - 30, l.cover.bottom() - 30, 30, 30));
    EXPECT_EQ(ImageChecks::count(frame.image, accent, l.favourite.toAlignedRect()), 0) << "an outlined grey star";
    EXPECT_EQ(ImageChecks::count(frame.image, accent, l.lyricsBadge.toAlignedRect()), 0) << "lyrics not shown";
    // The accent count of zero above would also hold for a badge that was not drawn at all, so
    // light pixels are looked for as well.
    EXPECT_GT(ImageChecks::count(
                  frame.image, [](const QColor& c) { return c.red() > 120; }, l.lyricsBadge.toAlignedRect()),
              0)
        << "the lyrics badge is there";

    modes.favourite = true;
    // Showing lyrics swaps in the larger cover and moves both corners, so the layout is taken
    // again instead of reusing l.
    frame = cards.draw(cards.card(track, true, kNotch, modes));
    const auto open = cards.card(track, true, kNotch, modes).layout(kSlot);
    EXPECT_EQ(frame.hits.named("media.favourite")->tooltip, "Remove from Favourites");
    EXPECT_GT(ImageChecks::count(frame.image, accent, open.favourite.toAlignedRect()), 10) << "a filled accent star";
    EXPECT_GT(ImageChecks::count(frame.image, accent, open.lyricsBadge.toAlignedRect()), 10) << "lyrics shown";
}

TEST(MediaExpanded, EachRegionRunsItsAction) {
    Cards cards;
    QStringList ran;
    MediaExpanded::Actions actions;
    actions.toggleLyrics = [&] { ran << "lyrics"; };
    actions.toggleFavourite = [&] { ran << "favourite"; };
    actions.transport.toggleShuffle = [&] { ran << "shuffle"; };
    actions.transport.cycleRepeat = [&] { ran << "repeat"; };
    // The number of turns goes with the command: -1 for previous, 0 for play or pause and 1 for
    // next, as the expected list below spells out.
    actions.transport.transport = [&](TransportControls::Command command, int turns) {
        ran << QStringLiteral("command %1 turns %2").arg(int(command)).arg(turns);
    };
    PlayerModes::Modes modes;
    modes.canFavourite = true;
    // The callbacks are filled in before drawing because paint receives them together with the hit
    // list.
    const auto frame = cards.draw(cards.card(TestTracks::song(), false, kNotch, modes), actions);
    // These centres also lie inside the card's region, yet the click must reach the smaller one.
    // The star covers 30 points of the cover's corner, so the cover's centre, 42 points in, still
    // toggles the lyrics while the star's centre does not.
    for (const char* name : {"media.cover", "media.favourite", "media.shuffle", "media.previous", "media.playPause",
                             "media.next", "media.repeat"})
        EXPECT_TRUE(frame.hits.click(frame.hits.named(name)->rect.center())) << name;
    EXPECT_EQ(ran, (QStringList{"lyrics", "favourite", "shuffle", "command 0 turns -1", "command 1 turns 0",
                                "command 2 turns 1", "repeat"}));
    EXPECT_TRUE(frame.hits.dragAt(frame.hits.named("media.scrubber")->rect.center())) << "the scrubber drags";
}

TEST(MediaExpanded, MovingPartsAreTheScrubberAndAGlidingTitle) {
    Cards cards;
    NowPlaying track = TestTracks::song();
    const auto still = cards.card(track, false, kNotch);
    // A motion is a rectangle with the seconds between its frames. The scrubber needs a new one
    // five times a second, far fewer than a gliding title at 60.
    auto motions = still.motions(kSlot, 0);
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_EQ(motions[0].rect, still.layout(kSlot).scrubber);
    EXPECT_DOUBLE_EQ(motions[0].interval, 0.2);

    track.title = "A title far too long for the card";
    // The details are 592 - 36 - 120 = 436 wide. A measured width of 1000 cannot fit, which is
    // what sets the title gliding.
    cards.measurer.setWidth(track.title, 1000);
    const auto gliding = cards.card(track, false, kNotch);
    motions = gliding.motions(kSlot, 0);
    ASSERT_EQ(motions.size(), 2u);
    EXPECT_DOUBLE_EQ(motions[1].interval, 1.0 / 60);
    // Just the corner is compared; how large the gliding strip is stays open here.
    EXPECT_EQ(motions[1].rect.topLeft(), gliding.layout(kSlot).details.topLeft());
    EXPECT_EQ(cards.card(track, true, kNotch).motions(kSlot, 0).size(), 1u) << "a hidden title does not glide";
}

// A lyrics view that records where it was asked to draw and says whether it moves.
struct RecordingLyrics final : CardLyrics {
    bool moving = true;
    // Mutable because paint is const in the interface and still has to leave a record.
    mutable QList<QRectF> frames;
    void paint(QPainter&, const QRectF& frame, const Lyrics&, const NowPlaying&, double) const override {
        frames.append(frame);
    }
    bool animates(const Lyrics&, const NowPlaying&, double) const override { return moving; }
};

TEST(MediaExpanded, TheLyricsViewHandedInDrawsTheBlockAndPacesItsFrames) {
    Cards cards;
    RecordingLyrics view;
    const NowPlaying track = TestTracks::song();
    for (const bool showing : {true, false}) {
        auto card = cards.card(track, showing, kNotch);
        card.setLyricsView(&view);
        // One view serves both rounds, so the frames of the first must be gone before the second
        // expects none.
        view.frames.clear();
        // Left unfilled, since this test reads the recorded frames and not the pixels.
        QImage image(900, 420, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        card.paint(painter, kSlot, kAt);
        const auto motions = card.motions(kSlot, kAt);
        // Searches the whole list, so the position of the lyrics among the motions does not
        // matter. Rectangle and interval must match in the same entry.
        const bool lyricFrames = std::any_of(motions.begin(), motions.end(), [&](const MediaExpanded::Motion& m) {
            return m.rect == card.layout(kSlot).lyrics && m.interval == 1.0 / 60;
        });
        EXPECT_EQ(view.frames, showing ? QList<QRectF>{card.layout(kSlot).lyrics} : QList<QRectF>{}) << showing;
        EXPECT_EQ(lyricFrames, showing) << showing;
    }
    view.moving = false;
    auto still = cards.card(track, true, kNotch);
    still.setLyricsView(&view);
    // The remaining motion is the scrubber's: the view's own answer decides whether the lyrics
    // cost any redrawing.
    EXPECT_EQ(still.motions(kSlot, kAt).size(), 1u) << "lyrics standing still take no frames";
}

// The lyrics register their view after the media's cards are made: the
// card asks the registry for it each time it draws.
TEST(MediaCards, TheCardDrawsItsLyricsWithTheViewTheRegistryHolds) {
    Cards cards;
    CardPainters registry;
    const MediaCards* media = MediaCards::addTo(registry, cards.covers, cards.flip, cards.env.clock());
    auto view = std::make_unique<RecordingLyrics>();
    // Taken before the move below, because the unique_ptr is empty afterwards. The view then
    // belongs to the registry, which has to outlive this reference.
    const RecordingLyrics& recorded = *view;
    registry.addLyrics(std::move(view));
    // The last value turns the lyrics on; with it off the view would not be asked to draw.
    const IslandContent::Expanded payload{TestTracks::song(), someLyrics(), true};
    const MediaExpanded card = media->card(payload, kNotch);
    cards.draw(card);
    EXPECT_EQ(recorded.frames, QList<QRectF>{card.layout(kSlot).lyrics});
}

TEST(TransportControls, FiveButtonsInARowOf122Points) {
    using Repeat = PlayerModes::RepeatMode;
    const struct {
        bool playing;
        bool shuffle;
        Repeat repeat;
        // The symbol names what a click will do and not the present state, so a playing track
        // shows pause.
        QString play;
        QString repeatSymbol;
    } cases[] = {
        {true, false, Repeat::off, "pause.fill", "repeat"},
        {false, true, Repeat::all, "play.fill", "repeat"},
        {false, false, Repeat::one, "play.fill", "repeat.1"},
    };
    for (const auto& c : cases) {
        PlayerModes::Modes modes;
        modes.shuffle = c.shuffle;
        modes.repeatMode = c.repeat;
        const auto row = TransportControls(c.playing, modes).buttons(QPointF(10, 20));
        // Stops the test on a wrong size, since the checks below index up to row[4].
        ASSERT_EQ(row.size(), 5u);
        QStringList names, symbols;
        for (const auto& b : row) {
            names << b.region;
            symbols << b.symbol;
        }
        EXPECT_EQ(names,
                  (QStringList{"media.shuffle", "media.previous", "media.playPause", "media.next", "media.repeat"}));
        EXPECT_EQ(symbols, (QStringList{"shuffle", "backward.fill", c.play, "forward.fill", c.repeatSymbol}));
        EXPECT_EQ(row.front().frame, QRectF(10, 20, 18, 22));
        // Widths and gaps add up: 18 + 2 + 26 + 2 = 48 puts play or pause at x = 58. It ends at
        // 84, and the 48 points left to 132 mirror the first part.
        EXPECT_EQ(row[2].frame, QRectF(10 + 18 + 2 + 26 + 2, 20, 26, 22));
        EXPECT_EQ(row.back().frame.right(), 10 + 122);
        EXPECT_EQ(row.front().colour == Palette::accent(), c.shuffle);
        // Compares two booleans, so a wrongly lit button fails as well as a dark one. Repeating
        // one track and repeating all share the accent and differ in the symbol.
        EXPECT_EQ(row.back().colour == Palette::accent(), c.repeat != Repeat::off);
        EXPECT_EQ(row[1].size, 12);
        EXPECT_EQ(row[2].size, 15);
        EXPECT_EQ(row[4].size, 9.5);
    }
}

// The row is drawn once per look and copied: a copy looks like a fresh drawing.
TEST(TransportControls, ACopiedRowLooksLikeAFreshDrawing) {
    PlayerModes::Modes modes;
    modes.shuffle = true;
    modes.repeatMode = PlayerModes::RepeatMode::one;
    const TransportControls row(true, modes);
    for (const double dpr : {1.0, 2.0}) {
        const auto frame = [&](bool fresh) {
            // The pixel size grows with the ratio while the logical size stays 160 by 50, so both
            // rounds draw the same row at the same coordinates.
            QImage image(QSize(160, 50) * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Together with the origin this puts the row at (10.7, 12.8), off the pixel grid. A
            // copy placed at rounded coordinates would be shifted against the fresh drawing.
            painter.translate(0.3, 0.6);
            const QPointF origin(10.4, 12.2);
            if (fresh) {
                for (const auto& b : row.buttons(origin))
                    Symbols::draw(painter, b.symbol, b.frame.center(), b.size, b.colour, QFont::DemiBold);
            } else {
                row.paint(painter, origin);
            }
            return image;
        };
        const QImage fresh = frame(true);
        const QImage copied = frame(false);
        int differing = 0;
        // Height and width count device pixels, so the doubled image is compared in full. Small
        // differences in smoothing are let through by the colour tolerance of 48 and the allowance
        // of fewer than 10 pixels.
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (!ImageChecks::near(ImageChecks::at(fresh, x, y), ImageChecks::at(copied, x, y), 48)) ++differing;
        EXPECT_LT(differing, 10) << dpr;
        // Two blank images would also agree, so the copy must be shown to contain the lit buttons.
        EXPECT_GT(ImageChecks::count(copied, accent), 10) << "shuffle and repeat are on";
    }
}
