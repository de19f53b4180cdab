/*
 * Draws one lyrics view offscreen when a scenario asks for it and writes the picture as a PNG.
 * bind hands three view names to the scenario player, and each leads to render, which first checks
 * the event's fields, then takes lyrics and track from the subsystem's model and the time from the
 * scripted host, and paints. The field readers share one convention: an empty optional means the
 * bad field has already been reported, so the caller only has to return. Nothing is kept from one
 * event to the next.
 */
#include "lyrics/LyricsScenarioEvents.h"

#include "base/ScanLog.h"
#include "lyrics/LyricsSubsystem.h"
#include "lyrics/views/ConstellationView.h"
#include "lyrics/views/KineticTypeView.h"
#include "lyrics/views/LyricsView.h"
#include "model/IslandModel.h"
#include "model/lyrics/LyricClock.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/sound/SimAudioHardware.h"
#include "ui/FrameTime.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cmath>

namespace LyricsScenarioEvents {

namespace {

constexpr auto kEvent = "render";

// data[field] as a finite number, `fallback` when absent; none (reported) when it is not one.
std::optional<double> number(ScenarioPlayer& scenario, const QJsonObject& data, const QString& field, double fallback) {
    if (!data.contains(field)) return fallback;
    if (!data[field].isDouble() || !std::isfinite(data[field].toDouble())) {
        scenario.badField(kEvent, field, "a number");
        return std::nullopt;
    }
    return data[field].toDouble();
}

// data[field] as two finite numbers, `fallback` when absent.
std::optional<std::pair<double, double>> pair(ScenarioPlayer& scenario, const QJsonObject& data, const QString& field,
                                              std::pair<double, double> fallback, const QString& expected) {
    if (!data.contains(field)) return fallback;
    const QJsonArray list = data[field].toArray();
    // [430] fails by its size and [430, "110"] by its type; toArray gives an empty list for a
    // value that is no array, so reading it beforehand does no harm.
    if (!data[field].isArray() || list.size() != 2 || !list[0].isDouble() || !list[1].isDouble()) {
        scenario.badField(kEvent, field, expected);
        return std::nullopt;
    }
    // Ranges are left to the caller, since size and span have different limits.
    return std::pair{list[0].toDouble(), list[1].toDouble()};
}

// The font design named by the event, standard when the field is absent; an unknown name is
// reported and gives none.
std::optional<FontDesign> design(ScenarioPlayer& scenario, const QJsonObject& data) {
    const QString name = data["design"].toString(QStringLiteral("standard"));
    if (name == "standard") return FontDesign::standard;
    if (name == "rounded") return FontDesign::rounded;
    if (name == "serif") return FontDesign::serif;
    if (name == "mono") return FontDesign::monospaced;
    scenario.badField(kEvent, "design", "\"standard\", \"rounded\", \"serif\" or \"mono\"");
    return std::nullopt;
}

// {"brightness", "color"}: a palette of that average brightness with that one colour (none without it).
std::optional<std::optional<ArtworkPalette>> palette(ScenarioPlayer& scenario, const QJsonObject& data) {
    // Two levels of optional keep two cases apart: an outer none is a reported mistake, while an
    // inner none means the event gave no palette and drawing goes on without one.
    if (!data.contains("palette")) return std::optional<ArtworkPalette>();
    const QJsonObject o = data["palette"].toObject();
    const QJsonValue brightness = o["brightness"];
    const QJsonValue colour = o["color"];
    if (!data["palette"].isObject() || !brightness.isDouble() || brightness.toDouble() < 0 ||
        brightness.toDouble() > 1 || (o.contains("color") && !QColor::isValidColorName(colour.toString()))) {
        scenario.badField(kEvent, "palette", "{\"brightness\" from 0 to 1, \"color\" \"#RRGGBB\"}");
        return std::nullopt;
    }
    ArtworkPalette p;
    p.averageBrightness = brightness.toDouble();
    if (o.contains("color")) p.colors = {QColor::fromString(colour.toString())};
    return std::optional<ArtworkPalette>(p);
}

// Checks every field before drawing, whichever view is named, so a bad "span" stops a "lyrics"
// event too.
void render(ScenarioPlayer& scenario, LyricsSubsystem& subsystem, ScriptedHost& host, const QJsonObject& data,
            int step) {
    const QString view = data["view"].toString();
    const auto size =
        pair(scenario, data, "size", view == "lyrics" ? std::pair{430.0, 110.0} : std::pair{1512.0, 982.0},
             "[width, height] from 1 to 4096");
    if (!size) return;
    // The upper bound caps the image at 4096 × 4096 pixels of 4 bytes, 64 MiB; the lower one keeps
    // it from being empty.
    if (!(size->first >= 1 && size->first <= 4096 && size->second >= 1 && size->second <= 4096)) {
        scenario.badField(kEvent, "size", "[width, height] from 1 to 4096");
        return;
    }
    const auto span = pair(scenario, data, "span", {0.5, 0.95}, "[lower, upper] from 0 to 1");
    if (!span) return;
    // Equal ends pass: [0.5, 0.5] is accepted, while [0.6, 0.5] is reported.
    if (!(span->first >= 0 && span->first <= span->second && span->second <= 1)) {
        scenario.badField(kEvent, "span", "[lower, upper] from 0 to 1");
        return;
    }
    // These five are all read before the one test below, so a single run reports each bad one
    // among them instead of stopping at the first.
    const auto leading = number(scenario, data, "leading", 0);
    const auto arrival = number(scenario, data, "arrival", 0.6);
    const auto frozen = number(scenario, data, "frozenAt", 0);
    const auto chosenDesign = design(scenario, data);
    const auto chosenPalette = palette(scenario, data);
    if (!leading || !arrival || !frozen || !chosenDesign || !chosenPalette) return;
    if (data.contains("glow") && !data["glow"].isBool()) {
        scenario.badField(kEvent, "glow", "true or false");
        return;
    }
    // The fallback 0 is itself a valid lyric time, so presence of the field decides: "frozenAt": 0
    // freezes the view at 0, and no field leaves it on the live clock.
    const std::optional<double> frozenAt = data.contains("frozenAt") ? frozen : std::nullopt;

    const IslandModel& model = subsystem.model();
    // Comes after the field checks, so a bad field is reported even when there are no lyrics. A
    // missing track does not stop the drawing; an empty NowPlaying stands in for it.
    if (!model.lyrics()) {
        scenario.report(QStringLiteral("scenario: \"render\" finds no lyrics — nothing drawn"));
        return;
    }
    const Lyrics& lyrics = *model.lyrics();
    const NowPlaying track = model.nowPlaying().value_or(NowPlaying{});
    const LyricClock clock(host.defaults(), host.audioHardware());
    // Taken from the host's clock, so the frame follows the scenario's time.
    const double frameTime = FrameTime::now(host.clock());

    const QRectF frame(0, 0, size->first, size->second);
    // toSize rounds to whole pixels, so a width of 430.4 gives an image 430 wide while the view is
    // still laid out in 430.4.
    QImage image(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill they would show wherever the view
    // paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (view == "lyrics") {
        if (frozenAt)
            LyricsView::paintAt(painter, frame, lyrics, LyricsStyle::island(), LyricClock::still(*frozenAt), frameTime);
        else
            LyricsView::paint(painter, frame, lyrics, track, LyricsStyle::island(), clock, frameTime);
    } else if (view == "kinetic") {
        KineticTypeView kinetic;
        kinetic.lyrics = lyrics;
        kinetic.track = track;
        kinetic.palette = *chosenPalette;
        kinetic.leading = *leading;
        kinetic.frozenAt = frozenAt;
        kinetic.design = *chosenDesign;
        kinetic.glow = data["glow"].toBool();
        kinetic.paint(painter, frame, clock, frameTime);
    } else {
        // bind registers just three names, so what is left here is "constellation"; a fourth name
        // would need its own branch above.
        ConstellationView constellation;
        constellation.lyrics = lyrics;
        constellation.track = track;
        constellation.palette = *chosenPalette;
        constellation.spanLower = span->first;
        constellation.spanUpper = span->second;
        constellation.frozenAt = frozenAt;
        constellation.arrival = *arrival;
        constellation.paint(painter, frame, clock, frameTime);
    }
    // The painter must be done with the image before it is saved below.
    painter.end();
    const QString dir = scenario.outputDir();
    // Without an output folder the view has still been painted, but no file is written.
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // Step 3 of "kinetic" becomes <dir>/kinetic-3.png; the step keeps repeated renders of one view
    // from overwriting each other.
    const QString path = QStringLiteral("%1/%2-%3.png").arg(dir, view).arg(step);
    if (!image.save(path, "PNG")) ScanLog::write("scenario: couldn't write " + path);
}

}  // namespace

void bind(ScenarioPlayer& scenario, LyricsSubsystem& subsystem, ScriptedHost& host) {
    for (const char* view : {"lyrics", "kinetic", "constellation"}) {
        // The handler holds references, so the subsystem and the host must live as long as the
        // player can call it. The view's name is not captured, as render reads it from the event.
        scenario.addView(view, [&scenario, &subsystem, &host](const QJsonObject& data, int step) {
            render(scenario, subsystem, host, data, step);
        });
    }
}

}  // namespace LyricsScenarioEvents
