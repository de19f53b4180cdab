/*
 * Lets a scenario draw the lock screen off screen and report its state. bind registers state
 * sections, named views and a snapshot writer with the player, as callbacks that read the model,
 * beat and host when they run. A view's renderer first checks the event's fields and, on a
 * malformed one, reports it and returns before drawing. Otherwise it paints into an image of the
 * chosen size and passes that to writePicture with the step number. Fields left out fall back to
 * the host's settings, the model or fixed defaults, so the same event can draw differently as the
 * scenario moves on.
 */
#include "lockscreen/LockScreenScenarioEvents.h"

#include "base/ScanLog.h"
#include "lockscreen/LockScreenArtwork.h"
#include "lockscreen/LockScreenStateLine.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/EdgeGlowView.h"
#include "lockscreen/backdrop/GlowPainter.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "lockscreen/backdrop/LockScreenLayout.h"
#include "lockscreen/scenes/LavaView.h"
#include "lockscreen/scenes/MusicScene.h"
#include "lockscreen/scenes/VinylPainter.h"
#include "lockscreen/scenes/VisualizerPainter.h"
#include "lockscreen/scenes/WarpLyricsView.h"
#include "model/IslandModel.h"
#include "model/SnapshotFiles.h"
#include "model/lyrics/LyricClock.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>
#include <limits>

namespace LockScreenScenarioEvents {

namespace {

// The event name that goes with each bad field reported here.
constexpr auto kEvent = "render";
// Bounds the memory of a picture: 4096 × 4096 at four bytes a pixel is 64 MiB.
constexpr double kMaxSide = 4096;

// {"colors": ["#RRGGBB", …]}: a palette of those colours; none when absent
// (the model's is drawn), reported when malformed.
std::optional<std::optional<ArtworkPalette>> palette(ScenarioPlayer& scenario, const QJsonObject& data,
                                                     const IslandModel& model) {
    // The result has two layers: the outer optional is empty only for a malformed field, the inner
    // one when there is simply no palette. Callers stop on the first and still draw on the second,
    // so they must test the outer layer before they dereference it.
    if (!data.contains("palette")) return model.palette();
    const QJsonArray colours = data["palette"].toObject()["colors"].toArray();
    bool valid = data["palette"].isObject() && data["palette"].toObject()["colors"].isArray();
    ArtworkPalette p;
    for (const auto& colour : colours) {
        // Once one colour fails, valid stays false and no later colour is added. An empty list
        // passes and gives a palette without colours, which the drawing code must cope with.
        valid = valid && colour.isString() && QColor::isValidColorName(colour.toString());
        if (valid) p.colors.append(QColor::fromString(colour.toString()));
    }
    if (!valid) {
        scenario.badField(kEvent, "palette", "{\"colors\": [\"#RRGGBB\", …]}");
        return std::nullopt;
    }
    return std::optional<ArtworkPalette>(p);
}

// data["size"] as [w, h] from 1 to 4096, else `fallback`; none (reported) when malformed.
std::optional<QSizeF> viewFrame(ScenarioPlayer& scenario, const QJsonObject& data, QSizeF fallback) {
    // A malformed "size" becomes QSizeF(), whose sides are -1, so the range check below refuses it
    // along with sizes that are well formed but out of range.
    QSizeF size = fallback;
    const QJsonArray list = data["size"].toArray();
    if (data.contains("size"))
        size = data["size"].isArray() && list.size() == 2 && list[0].isDouble() && list[1].isDouble()
                   ? QSizeF(list[0].toDouble(), list[1].toDouble())
                   : QSizeF();
    // The fallback goes through this check too, so a screen more than 4096 wide or high needs an
    // explicit "size". Sides may be fractions; the image rounds them with toSize() while the
    // layout keeps the exact values.
    if (!(size.width() >= 1 && size.width() <= kMaxSide && size.height() >= 1 && size.height() <= kMaxSide)) {
        scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
        return std::nullopt;
    }
    return size;
}

// The size of `display`'s screen (the main one when none), else 1512 × 982.
QSizeF screenSize(ScriptedHost& host, std::optional<quint32> display = std::nullopt) {
    const auto screen = EdgeGlowView::screenFor(host.screens(), display);
    return screen ? screen->frame.size() : QSizeF(1512, 982);
}

// data[field] as a finite number from `low` to `high`, `fallback` when absent; none (reported) otherwise.
std::optional<double> boundedNumber(ScenarioPlayer& scenario, const QJsonObject& data, const QString& field,
                                    double fallback, double low, double high, const QString& expected) {
    // The fallback is returned as it is, without the range check, so a caller may pass a value
    // such as the current time.
    if (!data.contains(field)) return fallback;
    const double value = data[field].toDouble();
    if (!data[field].isDouble() || !(value >= low && value <= high)) {
        scenario.badField(kEvent, field, expected);
        return std::nullopt;
    }
    return value;
}

void writePicture(ScenarioPlayer& scenario, const QImage& image, const QString& view, int step) {
    // Without an output folder nothing is written and nothing is reported, though the caller has
    // already painted. With one, step 3 of the glow view gives "glow-3.png", and a second picture
    // of the same view and step replaces the first.
    const QString dir = scenario.outputDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString path = QStringLiteral("%1/%2-%3.png").arg(dir, view).arg(step);
    if (!image.save(path, "PNG")) ScanLog::write("scenario: couldn't write " + path);
}

// A pair of numbers within `low`…`high`, or none.
std::optional<QPointF> numberPair(const QJsonValue& value, double low, double high) {
    // Reports nothing itself: the caller knows the field's name and calls badField.
    const QJsonArray list = value.toArray();
    if (!value.isArray() || list.size() != 2 || !list[0].isDouble() || !list[1].isDouble()) return std::nullopt;
    const QPointF p(list[0].toDouble(), list[1].toDouble());
    if (!(p.x() >= low && p.x() <= high && p.y() >= low && p.y() <= high)) return std::nullopt;
    return p;
}

// "view": "scene": one frame of a painted scene, with what its builder made.
void renderScene(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const MusicBeat& beat,
                 const QJsonObject& data, int step) {
    // The style set in the host's defaults holds unless the event names one; the event's choice
    // applies to this picture alone and isn't stored.
    LockScreenStyle style = LockScreenStyles::current(host.defaults());
    if (data.contains("style")) {
        const auto chosen = enumValue<LockScreenStyle>(data["style"].toString());
        if (!data["style"].isString() || !chosen) return scenario.badField(kEvent, "style", "a lock-screen style");
        style = *chosen;
    }
    const auto frameSize = viewFrame(scenario, data, screenSize(host));
    if (!frameSize) return;
    const QSizeF size = *frameSize;
    // Laid out around the cover where the backdrop puts it, unless told.
    const QRectF cover = LockScreenLayout::cover(size, false, false);
    // The centre may lie outside the picture, up to 4096 before its origin or 8192 beyond it, so a
    // scene can be drawn partly or wholly out of view.
    QPointF centre = cover.center();
    if (data.contains("centre")) {
        const auto chosen = numberPair(data["centre"], -kMaxSide, 2 * kMaxSide);
        if (!chosen) return scenario.badField(kEvent, "centre", "[x, y] from -4096 to 8192");
        centre = *chosen;
    }
    // Unlike the vinyl and visualizer views, a scene accepts a side of 0. The -1 for a value that
    // isn't a number falls outside the range as well.
    double side = cover.width();
    if (data.contains("side")) {
        side = data["side"].toDouble(-1);
        if (!data["side"].isDouble() || !(side >= 0 && side <= kMaxSide))
            return scenario.badField(kEvent, "side", "a length from 0 to 4096");
    }
    bool playing = model.nowPlaying() && model.nowPlaying()->isPlaying;
    if (data.contains("playing")) {
        if (!data["playing"].isBool()) return scenario.badField(kEvent, "playing", "true or false");
        playing = data["playing"].toBool();
    }
    // Kept apart from the time itself, since MusicScene::moment is told both the time and whether
    // it was fixed by the event.
    const bool frozen = data.contains("frozenAt");
    double d = FrameTime::now(host.clock());
    if (frozen) {
        if (!data["frozenAt"].isDouble() || !std::isfinite(data["frozenAt"].toDouble()))
            return scenario.badField(kEvent, "frozenAt", "a number of seconds since 1 January 2001");
        d = data["frozenAt"].toDouble();
    }
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;

    // Time and level are worked out once and handed to both build and paint, so the numbers in the
    // JSON record and the picture come from the same inputs. Calling moment again for either could
    // let them drift apart.
    const MusicScene::Moment moment = MusicScene::moment(beat, d, playing, frozen);
    const MusicScene::Layout layout{size, centre, side};
    const QList<QColor> colours = MusicScene::colours(*chosenPalette);
    const MusicScene::Frame frame = MusicScene::build(style, layout, moment.t, moment.level, colours);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the image is saved; the other renderers do the same.
        QPainter painter(&image);
        MusicScene::paint(painter, style, layout, moment.t, moment.level, colours);
    }
    writePicture(scenario, image, QStringLiteral("scene"), step);
    const QString dir = scenario.outputDir();
    // Must follow writePicture, which creates the folder the record goes into. The record shares
    // the picture's base name, so "scene-3.json" lies beside "scene-3.png".
    if (dir.isEmpty()) return;
    const QString path = QStringLiteral("%1/scene-%2").arg(dir).arg(step);
    const QJsonObject record{
        {"t", moment.t}, {"L", moment.level}, {"points", frame.points}, {"rings", frame.rings}, {"dots", frame.dots}};
    QFile file(path + ".json");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + "\n") < 0)
        ScanLog::write("scenario: couldn't write " + path + ".json");
}

// The lava and warp views draw the main screen's size unless "size" says
// otherwise.

// "lava": {"playing" (absent: whether the track plays), "blur" (points, 0 to
// 500; absent: 90), "frozenAt" (a date; absent: now), "palette", "size"}.
// Drawn with the made-up beat: the scenario's tap plays no sound.
void renderLava(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data,
                int step) {
    const auto size = viewFrame(scenario, data, screenSize(host));
    if (!size) return;
    if (data.contains("playing") && !data["playing"].isBool())
        return scenario.badField(kEvent, "playing", "true or false");
    // "blur" and "frozenAt" are both read before either result is tested, so one event with two
    // bad values gets both reported.
    const auto blur = boundedNumber(scenario, data, "blur", 90, 0, 500, "a radius from 0 to 500");
    const double now = FrameTime::now(host.clock());
    const auto frozen =
        boundedNumber(scenario, data, "frozenAt", now, -1e12, 1e12, "a number of seconds since 1 January 2001");
    if (!blur || !frozen) return;
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;
    LavaView lava;
    lava.palette = *chosenPalette;
    // The model's play state is only the default for an absent field; a value of another type was
    // refused above and can't slip through as that default.
    lava.playing = data["playing"].toBool(model.nowPlaying() && model.nowPlaying()->isPlaying);
    lava.blur = *blur;
    // Set only when the event gives a time. Otherwise the view stays unfrozen and draws at now,
    // which paint receives either way.
    if (data.contains("frozenAt")) lava.frozenAt = *frozen;
    QImage image(size->toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first; whatever the view leaves
    // unpainted then stays transparent in the PNG.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        lava.paint(painter, QRectF(QPointF(0, 0), *size), nullptr, now);
    }
    writePicture(scenario, image, QStringLiteral("lava"), step);
}

// "warp": {"span": [lower, upper] (fractions of the width; absent: [0.5,
// 0.97]), "design" ("standard", "rounded", "serif", "mono"), "frozenAt" (a
// lyric time; absent: the lyric clock now), "palette", "size"}: the model's
// lyrics flying for its track.
void renderWarp(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data,
                int step) {
    const auto size = viewFrame(scenario, data, screenSize(host));
    if (!size) return;
    const QJsonArray span = data.contains("span") ? data["span"].toArray() : QJsonArray{0.5, 0.97};
    // A span that isn't a list of two, or that holds something other than numbers, reads as -1 and
    // fails the check below. [0.3, 0.3] passes, since the ends may be equal; [0.9, 0.5] doesn't.
    const double lower = span.size() == 2 ? span[0].toDouble(-1) : -1;
    const double upper = span.size() == 2 ? span[1].toDouble(-1) : -1;
    if (!(lower >= 0 && lower <= upper && upper <= 1))
        return scenario.badField(kEvent, "span", "[lower, upper] from 0 to 1");
    // Built once, at the first warp picture, and shared by later ones. A new design needs its name
    // here and in the message below.
    static const QHash<QString, FontDesign> designs{{QStringLiteral("standard"), FontDesign::standard},
                                                    {QStringLiteral("rounded"), FontDesign::rounded},
                                                    {QStringLiteral("serif"), FontDesign::serif},
                                                    {QStringLiteral("mono"), FontDesign::monospaced}};
    const QString design = data["design"].toString(QStringLiteral("standard"));
    if (!designs.contains(design))
        return scenario.badField(kEvent, "design", "\"standard\", \"rounded\", \"serif\" or \"mono\"");
    // The fallback 0 only marks the field as valid: frozenAt is set further down just when the
    // event has it, so an absent field leaves the view on the lyric clock.
    const auto frozen = boundedNumber(scenario, data, "frozenAt", 0, -1e9, 1e9, "a lyric time in seconds");
    if (!frozen) return;
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;
    // Tested after the fields, so a malformed event is reported as such even when the model has no
    // lyrics. This also guards the dereference below.
    if (!model.lyrics()) {
        scenario.report(QStringLiteral("scenario: \"render\" finds no lyrics — nothing drawn"));
        return;
    }
    WarpLyricsView warp;
    warp.lyrics = *model.lyrics();
    // Lyrics can be present without a track; the view then gets a default NowPlaying.
    warp.track = model.nowPlaying().value_or(NowPlaying{});
    warp.palette = *chosenPalette;
    warp.spanLower = lower;
    warp.spanUpper = upper;
    warp.design = designs.value(design);
    if (data.contains("frozenAt")) warp.frozenAt = *frozen;
    const LyricClock clock(host.defaults(), host.audioHardware());
    // A fresh cache for each picture, so no words laid out for another size, design or track carry
    // over.
    WarpLyricsView::WordCache cache;
    QImage image(size->toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        warp.paint(painter, QRectF(QPointF(0, 0), *size), clock, FrameTime::now(host.clock()), cache);
    }
    writePicture(scenario, image, QStringLiteral("warp"), step);
}

// The record and the ring, drawn as the vinyl and visualizer styles place
// them: centred in a picture of the screen's size, from the model's track.
void renderCoverView(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data,
                     int step, LockScreenArtwork& artwork, const AwaitCover& awaitCover, const MusicBeat& beat) {
    // Serves two views: "vinyl" draws the record, and the other registered name, "visualizer",
    // draws the ring. The name also becomes the start of the picture's file name.
    const QString view = data["view"].toString();
    const auto frame = viewFrame(scenario, data, QSizeF(1512, 982));
    if (!frame) return;
    const QSizeF size = *frame;
    // The default is the share of the height that LockScreenLayout gives a cover that isn't
    // enlarged: 412.44 for a height of 982. The check below then applies to default and given
    // sides alike.
    const double side = data.contains("side") ? data["side"].toDouble(-1) : 0.42 * size.height();
    if (!(side > 0 && side <= kMaxSide)) return scenario.badField(kEvent, "side", "a number above 0, at most 4096");
    double t = FrameTime::now(host.clock());
    if (data.contains("frozenAt")) {
        if (!data["frozenAt"].isDouble() || !std::isfinite(data["frozenAt"].toDouble()))
            return scenario.badField(kEvent, "frozenAt", "a number of seconds since 1 January 2001");
        t = data["frozenAt"].toDouble();
    }
    if (data.contains("playing") && !data["playing"].isBool())
        return scenario.badField(kEvent, "playing", "true or false");
    // A string would also read as 64 here, hence the separate type test when the field is present.
    // 12.5 is refused because its floor is 12, so the later cast to int loses nothing.
    const double count = data["count"].toDouble(64);
    if (data.contains("count") &&
        (!data["count"].isDouble() || count < 0 || count > 1024 || count != std::floor(count)))
        return scenario.badField(kEvent, "count", "a whole number from 0 to 1024");
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;

    // The model's track; "playing" pauses or resumes a copy of it at t.
    std::optional<NowPlaying> track = model.nowPlaying();
    // Only a change of state touches the copy. The position must be taken first, while the copy
    // still has the model's anchor and play flag; setting either before it would make livePosition
    // start from the altered track.
    if (track && data.contains("playing") && data["playing"].toBool() != track->isPlaying) {
        track->position = track->livePosition(FrameTime::toDateTime(t));
        track->anchoredAt = FrameTime::toDateTime(t);
        track->isPlaying = data["playing"].toBool();
    }
    // Without a track, "playing": true still counts as playing, so the ring can be drawn in motion
    // when the model has nothing on.
    const bool playing = data.contains("playing") ? data["playing"].toBool() : track && track->isPlaying;
    // A still frame has no recent sound: it pulses with the made-up beat.
    const double level = data.contains("frozenAt")
                             ? MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, t, playing)
                             : beat.level(t, playing);

    // The sleeve shows the cover itself, not the placeholder it shows while
    // the cache is still reading it.
    if (view == "vinyl" && track && track->artworkURL && awaitCover) awaitCover(*track->artworkURL);

    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const QPointF centre(size.width() / 2, size.height() / 2);
        if (view == "vinyl") {
            VinylRecord record;
            // With no track the record has neither cover address nor track, and is painted all the
            // same.
            record.url = track ? track->artworkURL : std::nullopt;
            record.side = side;
            record.track = track;
            VinylPainter vinyl;
            vinyl.paint(painter, record, centre, t, level, artwork);
        } else {
            VisualizerRing ring;
            ring.side = side;
            // This is the inner optional, empty when neither the event nor the model has a
            // palette. The ring then takes the accent colour, as it does for a palette with no
            // colours; front() on an empty list would be invalid.
            const auto& p = *chosenPalette;
            ring.colour = p && !p->colors.isEmpty() ? p->colors.front() : Palette::accent();
            ring.playing = playing;
            ring.count = int(count);
            VisualizerPainter::paint(painter, ring, centre, t, level);
        }
    }
    writePicture(scenario, image, view, step);
}

// "view": "glow": that display's edge glow on a clear background.
void renderGlow(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data,
                int step) {
    // Stays empty when the event names no display; screenSize then picks the main screen, and
    // EdgeGlowView::draw gets the same empty value.
    std::optional<quint32> display;
    if (data.contains("display")) {
        const double id = data["display"].toDouble(-1);
        // Keeps the cast below exact: whole numbers from 0 to 4294967295 fit both quint32 and
        // double, while converting a negative or larger double would be undefined.
        if (!data["display"].isDouble() || id < 0 || id > 0xffffffffu || id != std::floor(id))
            return scenario.badField(kEvent, "display", "a display number");
        display = quint32(id);
    }
    EdgeGlow::Mode mode = EdgeGlow::mode(host.defaults());
    if (data.contains("mode")) {
        const auto chosen = enumValue<EdgeGlow::Mode>(data["mode"].toString());
        if (!data["mode"].isString() || !chosen)
            return scenario.badField(kEvent, "mode", "\"off\", \"separate\" or \"joined\"");
        mode = *chosen;
    }
    double t = FrameTime::now(host.clock());
    if (data.contains("frozenAt")) {
        if (!data["frozenAt"].isDouble() || !std::isfinite(data["frozenAt"].toDouble()))
            return scenario.badField(kEvent, "frozenAt", "a number of seconds since 1 January 2001");
        t = data["frozenAt"].toDouble();
    }
    // Comes after the display is read, because the default size is that display's screen.
    const auto frame = viewFrame(scenario, data, screenSize(host, display));
    if (!frame) return;
    const QSizeF size = *frame;
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;

    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        GlowPainter glow;
        EdgeGlowView::draw(painter, QRectF(QPointF(0, 0), size), glow, mode, host.screens(), display, *chosenPalette,
                           t);
    }
    writePicture(scenario, image, QStringLiteral("glow"), step);
}

// While the backdrop shows, each of its windows as drawn now, at its
// screen's size, beside the islands of the same snapshot.
void snapshotBackdrops(const LockScreenSubsystem& lockScreen, Clock& clock, const QString& dir, int step) {
    const LockScreenBackdrop* backdrop = lockScreen.backdropIfMade();
    // Null until the first lock and hidden after an unlock, so a snapshot taken then has no
    // backdrop pictures and nothing is reported.
    if (!backdrop || !backdrop->isShowing()) return;
    // Read once before the loop, so all windows are drawn at the same moment.
    const double t = FrameTime::now(clock);
    for (const auto& window : backdrop->windows()) {
        QWidget* widget = backdrop->window(window.display);
        auto* view = widget ? widget->findChild<LockScreenBackdropView*>() : nullptr;
        // A window that is gone or hosts no backdrop view is skipped, and the rest are still
        // written.
        if (!view) continue;
        const QString base = QStringLiteral("%1/backdrop-%2-%3").arg(dir).arg(window.display).arg(step);
        DrawnTexts texts;
        HitRegions hits;
        // render also fills texts and hits, which describe turns into the snapshot's description,
        // so it has to run first. Both are new for each window; sharing them would mix one
        // display's words and regions into the next.
        const QImage image = view->render(window.frame.size().toSize(), t, &texts, &hits);
        SnapshotFiles::write(base, image, SnapshotFiles::describe(window.display, step, texts, hits));
    }
}

}  // namespace

// The callbacks keep references to the scenario, the host, the lock screen, its model and its
// beat, so all of these must live as long as the player may call them. awaitCover is moved into
// the cover view's callback and may be empty, in which case the vinyl is drawn without waiting.
void bind(ScenarioPlayer& scenario, const LockScreenSubsystem& lockScreen, ScriptedHost& host, AwaitCover awaitCover) {
    const IslandModel& model = lockScreen.model();
    const MusicBeat& beat = lockScreen.beat();
    scenario.addStateSection([&host, &lockScreen](QJsonObject& line) {
        LockScreenStateLine::describe(host.screens().all(), host.defaults(), line);
        lockScreen.describe(line);
    });
    // The beat is described at the time the state line is written, with the play state the model
    // has then.
    scenario.addStateSection([&host, &model, &beat](QJsonObject& line) {
        const bool playing = model.nowPlaying() && model.nowPlaying()->isPlaying;
        LockScreenStateLine::describeBeat(beat, FrameTime::now(host.clock()), playing, line);
    });
    scenario.addView("glow", [&scenario, &host, &model](const QJsonObject& data, int step) {
        renderGlow(scenario, host, model, data, step);
    });
    // Of the views registered one by one here, this is the one that needs the live beat; glow,
    // lava and warp are drawn without it.
    scenario.addView("scene", [&scenario, &host, &model, &beat](const QJsonObject& data, int step) {
        renderScene(scenario, host, model, beat, data, step);
    });
    scenario.addView("lava", [&scenario, &host, &model](const QJsonObject& data, int step) {
        renderLava(scenario, host, model, data, step);
    });
    scenario.addView("warp", [&scenario, &host, &model](const QJsonObject& data, int step) {
        renderWarp(scenario, host, model, data, step);
    });
    // The covers come from the lock screen's cover view, read first into its cache.
    const auto coverView = [&scenario, &host, &model, &lockScreen, &beat, awaitCover = std::move(awaitCover)](
                               const QJsonObject& data, int step) {
        // Asked for at each event rather than kept, since there may be no cover painter. Without
        // one the event draws nothing and reports nothing.
        if (LockScreenArtwork* artwork = lockScreen.artwork())
            renderCoverView(scenario, host, model, data, step, *artwork, awaitCover, beat);
    };
    // One callback under two names; renderCoverView tells them apart by the event's "view" field.
    scenario.addView("vinyl", coverView);
    scenario.addView("visualizer", coverView);
    // Runs for a snapshot rather than a "render" event, and takes its folder from the caller
    // instead of scenario.outputDir().
    scenario.addSnapshotWriter(
        [&lockScreen, &host](const QString& dir, int step) { snapshotBackdrops(lockScreen, host.clock(), dir, step); });
}

}  // namespace LockScreenScenarioEvents
