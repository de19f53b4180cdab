/*
 * Turns one render event into a PNG with a transparent background showing an edge glow, a record
 * or a ring. render() picks the path by view, and both paths check the fields in turn: the first
 * bad one is reported through badField and ends the event before anything is drawn. Fields left
 * out fall back to the model, the settings, the screens, the host's clock or fixed defaults.
 * Painting follows, then the save, which is skipped when the scenario has no output folder. bind()
 * stands apart and only adds a section to the state lines.
 */
#include "app/LockScreenScenarioEvents.h"

#include "base/ScanLog.h"
#include "lockscreen/EdgeGlow.h"
#include "lockscreen/EdgeGlowView.h"
#include "lockscreen/GlowPainter.h"
#include "lockscreen/LockScreenArtwork.h"
#include "lockscreen/LockScreenStateLine.h"
#include "lockscreen/MusicBeat.h"
#include "lockscreen/VinylPainter.h"
#include "lockscreen/VisualizerPainter.h"
#include "model/IslandModel.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cmath>
#include <limits>

namespace LockScreenScenarioEvents {

namespace {

constexpr auto kEvent = "render";
// Bounds both sides of the picture, and so the memory one event can ask for: 4096 × 4096 at four
// bytes a pixel is 64 MiB.
constexpr double kMaxSide = 4096;

// {"colors": ["#RRGGBB", …]}: a palette of those colours; none when absent
// (the model's is drawn), reported when malformed.
std::optional<std::optional<ArtworkPalette>> palette(ScenarioPlayer& scenario, const QJsonObject& data,
                                                     const IslandModel& model) {
    // Two levels of optional keep two cases apart: the outer one is empty when the field was
    // malformed and the caller must stop, the inner one when there is simply no palette to draw
    // with.
    if (!data.contains("palette")) return model.palette();
    const QJsonArray colours = data["palette"].toObject()["colors"].toArray();
    bool valid = data["palette"].isObject() && data["palette"].toObject()["colors"].isArray();
    ArtworkPalette p;
    for (const auto& colour : colours) {
        // Once one colour fails, valid stays false and the rest are skipped, so a half-read
        // palette is never returned. An empty list passes and gives a palette without colours.
        valid = valid && colour.isString() && QColor::isValidColorName(colour.toString());
        if (valid) p.colors.append(QColor::fromString(colour.toString()));
    }
    if (!valid) {
        scenario.badField(kEvent, "palette", "{\"colors\": [\"#RRGGBB\", …]}");
        return std::nullopt;
    }
    return std::optional<ArtworkPalette>(p);
}

// The record and the ring, drawn as the vinyl and visualizer styles place
// them: centred in a picture of the screen's size, from the model's track.
void renderCoverView(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data,
                     int step, LockScreenArtwork& artwork, const MusicBeat& beat) {
    const QString view = data["view"].toString();
    QSizeF size(1512, 982);
    if (data.contains("size")) {
        const QJsonArray list = data["size"].toArray();
        if (!data["size"].isArray() || list.size() != 2 || !list[0].isDouble() || !list[1].isDouble())
            return scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
        size = QSizeF(list[0].toDouble(), list[1].toDouble());
    }
    // Checked after the fallback, so the default and a given size go through the same test. Both
    // ends count: 1 and 4096 pass, 0.5 and 4097 do not.
    if (!(size.width() >= 1 && size.width() <= kMaxSide && size.height() >= 1 && size.height() <= kMaxSide))
        return scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
    // A side that is not a number reads as -1 and fails the next check. Without the field, a
    // height of 982 gives 0.42 × 982 = 412.44.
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
    // A count of the wrong type also reads as 64, which is why the check below tests the type as
    // well as the range. 12.5 is refused because its floor is 12.
    const double count = data["count"].toDouble(64);
    if (data.contains("count") &&
        (!data["count"].isDouble() || count < 0 || count > 1024 || count != std::floor(count)))
        return scenario.badField(kEvent, "count", "a whole number from 0 to 1024");
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;

    // The model's track; "playing" pauses or resumes a copy of it at t.
    std::optional<NowPlaying> track = model.nowPlaying();
    // Skipped when the track is already in the state asked for. The order matters: livePosition is
    // asked while the copy still has its old anchor and play state, and only then is the copy
    // anchored at t and switched. Changing those first would have it work from the new values.
    if (track && data.contains("playing") && data["playing"].toBool() != track->isPlaying) {
        track->position = track->livePosition(FrameTime::toDateTime(t));
        track->anchoredAt = FrameTime::toDateTime(t);
        track->isPlaying = data["playing"].toBool();
    }
    // The field decides even without a track, so a ring can be drawn playing with nothing loaded.
    // With neither field nor track this is false.
    const bool playing = data.contains("playing") ? data["playing"].toBool() : track && track->isPlaying;
    // A still frame has no recent sound: it pulses with the made-up beat.
    const double level = data.contains("frozenAt")
                             ? MusicBeat::level(0, -std::numeric_limits<double>::infinity(), std::nullopt, t, playing)
                             : beat.level(t, playing);

    // The size is rounded to whole pixels here, while the centre below keeps the fractions. A new
    // QImage holds undefined pixels, so it has to be filled before painting.
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved; QPainter must be finished
        // with an image before that image is used elsewhere.
        QPainter painter(&image);
        const QPointF centre(size.width() / 2, size.height() / 2);
        if (view == "vinyl") {
            VinylRecord record;
            // Without a track the record gets no cover address, and it is still painted.
            record.url = track ? track->artworkURL : std::nullopt;
            record.side = side;
            record.track = track;
            VinylPainter vinyl;
            vinyl.paint(painter, record, centre, t, level, artwork);
        } else {
            VisualizerRing ring;
            ring.side = side;
            const auto& p = *chosenPalette;
            // Two things can be missing, the palette itself or its colours, and front() on an
            // empty list is undefined, so both are tested before the accent is used instead.
            ring.colour = p && !p->colors.isEmpty() ? p->colors.front() : Palette::accent();
            ring.playing = playing;
            ring.count = int(count);
            VisualizerPainter::paint(painter, ring, centre, t, level);
        }
    }
    // Leaving only here means that a run without an output folder still checks its fields and
    // paints.
    const QString dir = scenario.outputDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // View and step together name the file, so step 3 of the record becomes vinyl-3.png. A folder
    // that could not be made shows up as a failed save, which is logged without stopping the
    // scenario.
    const QString path = QStringLiteral("%1/%2-%3.png").arg(dir, view).arg(step);
    if (!image.save(path, "PNG")) ScanLog::write("scenario: couldn't write " + path);
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // The section keeps a reference to the host and reads its screens and settings each time it is
    // called, so the host must outlive those calls.
    scenario.addStateSection(
        [&host](QJsonObject& line) { LockScreenStateLine::describe(host.screens().all(), host.defaults(), line); });
}

void render(ScenarioPlayer& scenario, ScriptedHost& host, const IslandModel& model, const QJsonObject& data, int step,
            LockScreenArtwork& artwork, const MusicBeat& beat) {
    if (data["view"].toString() == "vinyl" || data["view"].toString() == "visualizer")
        return renderCoverView(scenario, host, model, data, step, artwork, beat);
    if (data["view"].toString() != "glow") {
        scenario.badField(kEvent, "view",
                          "\"lyrics\", \"kinetic\", \"constellation\", \"glow\", \"vinyl\" or \"visualizer\"");
        return;
    }
    std::optional<quint32> display;
    if (data.contains("display")) {
        // Range and wholeness are checked on the double, which holds every 32-bit number exactly,
        // so the cast below loses nothing. A missing display stays empty instead of becoming
        // display 0.
        const double id = data["display"].toDouble(-1);
        if (!data["display"].isDouble() || id < 0 || id > 0xffffffffu || id != std::floor(id))
            return scenario.badField(kEvent, "display", "a display number");
        display = quint32(id);
    }
    EdgeGlow::Mode mode = EdgeGlow::mode(host.defaults());
    if (data.contains("mode")) {
        // The text is matched against the mode names, and an unknown one is reported rather than
        // replaced by the setting read above.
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
    const auto screen = EdgeGlowView::screenFor(host.screens(), display);
    // The screen's own size must pass the range check below too, so a screen wider than 4096 needs
    // an explicit size.
    QSizeF size = screen ? screen->frame.size() : QSizeF(1512, 982);
    if (data.contains("size")) {
        const QJsonArray list = data["size"].toArray();
        if (!data["size"].isArray() || list.size() != 2 || !list[0].isDouble() || !list[1].isDouble())
            return scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
        size = QSizeF(list[0].toDouble(), list[1].toDouble());
    }
    if (!(size.width() >= 1 && size.width() <= kMaxSide && size.height() >= 1 && size.height() <= kMaxSide))
        return scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
    const auto chosenPalette = palette(scenario, data, model);
    if (!chosenPalette) return;

    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // A new painter for each event, so no state held in it carries over from an earlier
        // picture.
        GlowPainter glow;
        EdgeGlowView::draw(painter, QRectF(QPointF(0, 0), size), glow, mode, host.screens(), display, *chosenPalette,
                           t);
    }
    const QString dir = scenario.outputDir();
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString path = QStringLiteral("%1/glow-%2.png").arg(dir).arg(step);
    if (!image.save(path, "PNG")) ScanLog::write("scenario: couldn't write " + path);
}

}  // namespace LockScreenScenarioEvents
