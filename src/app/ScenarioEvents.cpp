/*
 * Plays a scenario's named events against the running program: synthesised mouse and wheel input
 * for an island, calls to the settings hooks, and direct writes to the model, the settings store
 * and the clock. registerEvents ties each event name to a handler, which gets the event's JSON
 * object, checks its fields and answers a bad one with a report instead of an effect. Pointer
 * events that name a region first render the island, so the hit regions they look up are those of
 * the present frame. Two things last from one event to the next: the loopback web servers and the
 * time of the previous paint count. Events of the other areas are bound at the end by their own
 * functions.
 */
#include "app/ScenarioEvents.h"

#include "app/AppDelegate.h"
#include "base/Formatters.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "calendar/CalendarScenarioEvents.h"
#include "face/FaceSubsystem.h"
#include "face/FaceUnlockScenarioEvents.h"
#include "face/Unlocker.h"
#include "island/IslandPanel.h"
#include "island/IslandSnapshots.h"
#include "island/IslandWidget.h"
#include "lockscreen/LockScreenScenarioEvents.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lyrics/LyricsScenarioEvents.h"
#include "media/MediaScenarioEvents.h"
#include "media/MediaSubsystem.h"
#include "media/artwork/CoverAwait.h"
#include "model/IslandSection.h"
#include "platform/BoundedText.h"
#include "platform/desktop/RealClock.h"
#include "platform/files/SafeFile.h"
#include "platform/scenario/LoopbackHttpServer.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsScenarioEvents.h"
#include "ui/FrameTime.h"
#include "widgets/WidgetsScenarioEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPointer>
#include <QTimeZone>
#include <QWheelEvent>

#include <cmath>
#include <map>
#include <memory>

namespace ScenarioEvents {

namespace {

// The panel showing the island of {"display": id}; without one, the main panel.
IslandPanel* panelFor(AppDelegate& delegate, const QJsonObject& data) {
    if (!data.contains("display")) return delegate.panel();
    // A value that is no whole number reads as 0, so it is looked up as display 0 and does not
    // fall back to the main panel.
    const auto display = quint32(data["display"].toInteger());
    const auto shows = [display](const IslandPanel* panel) {
        // A panel may have no screen at the moment; such a panel matches no id.
        return panel && panel->islandScreen() && panel->islandScreen()->displayID == display;
    };
    if (shows(delegate.panel())) return delegate.panel();
    for (const auto& mirror : delegate.mirrors())
        if (shows(mirror.get())) return mirror.get();
    // No fallback to the main panel here: the callers report the missing island, where a fallback
    // would send the input to the wrong display.
    return nullptr;
}

// The island's view on that panel, its regions brought up to the present frame.
IslandWidget* drawnIsland(IslandPanel* panel, Clock& clock) {
    IslandWidget* widget = panel ? panel->contentView() : nullptr;
    // Hit regions come out of drawing, and an event may be played between two paints. Without this
    // render a region could be missing, or still lie where an earlier frame had it.
    if (widget) IslandSnapshots::render(widget->view(), FrameTime::now(clock), widget->size());
    return widget;
}

// Used in the report of an unknown region, so a scenario's author sees which names would have
// worked at that moment.
QString regionNames(const HitRegions& hits) {
    QStringList names;
    for (const auto& region : hits.regions()) names.append(region.name);
    return names.isEmpty() ? QStringLiteral("none") : names.join(", ");
}

// The point `data` names in the widget: a region ("region", "x" a fraction
// across it) or a point ("x", "y"); reports and answers none when it can't.
std::optional<QPointF> pointIn(const ScenarioPlayer& scenario, const QString& event, IslandWidget& widget,
                               const QJsonObject& data, bool regionOnly) {
    // Without "x" the point is the middle of the region. A value of the wrong type also reads as
    // 0.5 here, which is why the region branch checks the type separately.
    const double across = data["x"].toDouble(0.5);
    if (data.contains("region")) {
        // The lookup sees the regions of the last render, so the caller must have gone through
        // drawnIsland first.
        const auto* region = widget.view().hits().named(data["region"].toString());
        if (!region) {
            scenario.badField(
                event, "region",
                QStringLiteral("a region the island draws now (%1)").arg(regionNames(widget.view().hits())));
            return std::nullopt;
        }
        if (data.contains("x") && (!data["x"].isDouble() || across < 0 || across > 1)) {
            scenario.badField(event, "x", "a fraction from 0 to 1");
            return std::nullopt;
        }
        // The height is the region's centre whatever "y" says. A region starting at 100 and 40
        // wide gives 110 for an "x" of 0.25.
        return QPointF(region->rect.left() + across * region->rect.width(), region->rect.center().y());
    }
    // A bare point needs both coordinates as numbers. Callers that act on a control pass
    // regionOnly, and for them a point is refused even when it is complete.
    if (regionOnly || !data["x"].isDouble() || !data["y"].isDouble()) {
        scenario.badField(event, "region",
                          regionOnly ? "the name of a hit region" : "a hit region's name, or \"x\" and \"y\"");
        return std::nullopt;
    }
    // In the widget's own coordinates and not checked against its bounds; scroll tests the point
    // against the island's outline itself.
    return QPointF(data["x"].toDouble(), data["y"].toDouble());
}

// A full click: press and release at the same point, sent straight to the widget, so the real
// pointer does not move. An event with "window" belongs to the settings window, and its "display"
// is then not looked at.
void tap(ScenarioPlayer& scenario, AppDelegate& delegate, Clock& clock, const QJsonObject& data) {
    if (data.contains("window")) return SettingsScenarioEvents::tap(scenario, data);
    IslandWidget* widget = drawnIsland(panelFor(delegate, data), clock);
    if (!widget) return scenario.badField("tap", "display", "a display with an island");
    const auto point = pointIn(scenario, "tap", *widget, data, true);
    if (!point) return;
    // A missing "right", or one that is not a boolean, means the left button.
    const Qt::MouseButton button = data["right"].toBool() ? Qt::RightButton : Qt::LeftButton;
    const QPointF global = widget->mapToGlobal(*point);
    QMouseEvent press(QEvent::MouseButtonPress, *point, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // Qt's buttons are the state after the event: the press lists its button as held, the release
    // lists none. Both are delivered synchronously, so the click has been handled when this
    // function returns.
    QMouseEvent release(QEvent::MouseButtonRelease, *point, global, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Names match exactly, including case. An unknown name gives no value, which keeps it apart from
// "none", a valid phase of its own.
std::optional<ScrollEvent::Phase> scrollPhase(const QString& name) {
    static const std::map<QString, ScrollEvent::Phase> phases{
        {"none", ScrollEvent::Phase::none},           {"began", ScrollEvent::Phase::began},
        {"changed", ScrollEvent::Phase::changed},     {"ended", ScrollEvent::Phase::ended},
        {"cancelled", ScrollEvent::Phase::cancelled},
    };
    const auto it = phases.find(name);
    return it == phases.end() ? std::nullopt : std::optional(it->second);
}

// Sends one wheel event, first to the island's widget and, if that leaves it, to the parent. All
// fields are checked before anything is sent, so a refused event has scrolled nothing.
void scroll(ScenarioPlayer& scenario, AppDelegate& delegate, Clock& clock, const QJsonObject& data) {
    IslandPanel* panel = panelFor(delegate, data);
    IslandWidget* widget = drawnIsland(panel, clock);
    if (!widget) return scenario.badField("scroll", "display", "a display with an island");
    if (!data["dy"].isDouble()) return scenario.badField("scroll", "dy", "a number (positive: up)");
    // A missing phase, or one that is not a text, counts as "none"; only a text outside the list
    // is reported.
    const auto phase = scrollPhase(data["phase"].toString(QStringLiteral("none")));
    if (!phase) return scenario.badField("scroll", "phase", "none, began, changed, ended or cancelled");
    if (data.contains("momentum") && !data["momentum"].isBool())
        return scenario.badField("scroll", "momentum", "true or false");
    const auto point = pointIn(scenario, "scroll", *widget, data, false);
    if (!point) return;
    // The island's shape can be smaller than its widget, so a point inside the widget may still
    // miss it. The fields are well formed in that case, hence a plain report and not a bad field.
    if (!widget->outline().contains(*point)) {
        scenario.report(QStringLiteral("scenario: \"scroll\" at %1, %2 misses the island — nothing scrolled")
                            .arg(point->x())
                            .arg(point->y()));
        return;
    }
    if (data.contains("inverted") && !data["inverted"].isBool())
        return scenario.badField("scroll", "inverted", "true or false");
    // A wheel event as the desktop delivers it: points for a trackpad,
    // notches of 120 for a wheel with line steps.
    const double dy = data["dy"].toDouble();
    // Just one of the two deltas is filled. With "dy" 1.5 a wheel gives an angle of 180, one and a
    // half notches, while a precise scroll gives 2 pixels, since lround rounds halves away from
    // zero. A precise "dy" below half a point becomes 0.
    const bool precise = data["precise"].toBool();
    const QPoint pixels = precise ? QPoint(0, int(std::lround(dy))) : QPoint();
    const QPoint angle = precise ? QPoint() : QPoint(0, int(std::lround(dy * 120)));
    // Momentum wins over the given phase. Qt has no phase for a cancelled scroll, so "cancelled"
    // arrives as an end, just like "ended".
    const Qt::ScrollPhase qtPhase = data["momentum"].toBool()               ? Qt::ScrollMomentum
                                    : *phase == ScrollEvent::Phase::began   ? Qt::ScrollBegin
                                    : *phase == ScrollEvent::Phase::changed ? Qt::ScrollUpdate
                                    : *phase == ScrollEvent::Phase::ended || *phase == ScrollEvent::Phase::cancelled
                                        ? Qt::ScrollEnd
                                        : Qt::NoScrollPhase;
    // Sends the scroll to one receiver and tells whether it took it. The local position must be in
    // that receiver's coordinates; the global one is the same for both tries.
    const auto wheel = [&](QWidget* receiver, QPointF at) {
        QWheelEvent event(at, widget->mapToGlobal(*point), pixels, angle, Qt::NoButton, Qt::NoModifier, qtPhase,
                          data["inverted"].toBool());
        // A Qt event starts out accepted, so the flag is cleared before sending; afterwards it can
        // stand for the receiver's answer.
        event.setAccepted(false);
        QCoreApplication::sendEvent(receiver, &event);
        return event.isAccepted();
    };
    // A control that takes scrolls (a wheel of digits) keeps it; anything
    // else goes on to the window, which hands it to the panel.
    if (wheel(widget, *point)) return;
    // The same point, converted to the parent's coordinates. With no parent the scroll ends here,
    // and whether the window takes it is not reported.
    if (QWidget* window = widget->parentWidget()) wheel(window, widget->mapTo(window, *point));
}

// The point at a fraction of a region's width, or none (reported). A slide
// may start or end beyond either end of the region, as a real drag released
// past the scrubber does, up to a region's width past it.
std::optional<QPointF> across(ScenarioPlayer& scenario, const QString& event, IslandWidget& widget,
                              const QJsonObject& data, const QString& field) {
    // A missing field reads as 0, which would be a valid fraction, so the type is checked as well
    // as the range.
    const double f = data[field].toDouble();
    if (!data[field].isDouble() || f < -1 || f > 2) {
        scenario.badField(event, field, "a fraction of the region from -1 to 2 (beyond 0 or 1: past its ends)");
        return std::nullopt;
    }
    // pointIn accepts fractions from 0 to 1 only, so it is asked for the two ends and the wanted
    // point is worked out from them. An event without "region" passes an undefined value, which
    // QJsonObject drops, and pointIn then reports the missing name.
    const auto left = pointIn(scenario, event, widget, QJsonObject{{"region", data["region"]}, {"x", 0}}, true);
    if (!left) return std::nullopt;
    const auto right = pointIn(scenario, event, widget, QJsonObject{{"region", data["region"]}, {"x", 1}}, true);
    // With ends at 100 and 300, a fraction of 1.25 gives 350 and -0.5 gives 0. Both ends lie at
    // the region's centre height, so the result does too.
    return *left + f * (*right - *left);
}

// A move carries no button of its own in Qt, only the held ones. The caller passes those as they
// stand after the event: left for press and move, none for the release.
void mouse(IslandWidget& widget, QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// {"display", "region", "from", "to", "hold"}: a press at one fraction of
// the region, a move to the other, and the release unless held.
void slide(ScenarioPlayer& scenario, AppDelegate& delegate, Clock& clock, const QJsonObject& data) {
    IslandWidget* widget = drawnIsland(panelFor(delegate, data), clock);
    if (!widget) return scenario.badField("slide", "display", "a display with an island");
    if (data.contains("hold") && !data["hold"].isBool()) return scenario.badField("slide", "hold", "true or false");
    // Both ends are worked out before the press, so a bad "to" never leaves a drag half begun, and
    // both come from the same drawn frame.
    const auto from = across(scenario, "slide", *widget, data, "from");
    if (!from) return;
    const auto to = across(scenario, "slide", *widget, data, "to");
    if (!to) return;
    mouse(*widget, QEvent::MouseButtonPress, *from, Qt::LeftButton);
    mouse(*widget, QEvent::MouseMove, *to, Qt::LeftButton);
    // The whole drag is a single move. With "hold" the widget stays in the pressed state, so later
    // events can act in the middle of the drag, as slideCancel does.
    if (!data["hold"].toBool()) mouse(*widget, QEvent::MouseButtonRelease, *to, Qt::NoButton);
}

// {"display"}: the island's window loses the mouse in the middle of a drag.
void slideCancel(ScenarioPlayer& scenario, AppDelegate& delegate, const QJsonObject& data) {
    // No render is needed here: the event names no region, it only has to reach the widget.
    IslandPanel* panel = panelFor(delegate, data);
    IslandWidget* widget = panel ? panel->contentView() : nullptr;
    if (!widget) return scenario.badField("slideCancel", "display", "a display with an island");
    QEvent lost(QEvent::UngrabMouse);
    QCoreApplication::sendEvent(widget, &lost);
}

// The hooks are the delegate's table, as the settings window is handed it.
void hook(ScenarioPlayer& scenario, AppDelegate& delegate, ScriptedHost& host, const QJsonObject& data) {
    // Hooks are called by name. Calling an empty std::function throws, so the delegate must have
    // filled the table before an event names one of its entries.
    const SettingsActions& hooks = delegate.settingsActions();
    using Switch = std::function<void(bool)>;
    // Hooks that take just on or off. setCalendar also wants a callback for its result; it gets
    // one that does nothing, so the scenario goes on without that answer.
    const std::map<QString, Switch> switches{
        {"setKeys", hooks.setKeys},
        {"setCalendar", [&hooks](bool on) { hooks.setCalendar(on, [](bool) {}); }},
        {"setNotifications", [&hooks](bool on) { hooks.setNotifications(on); }},
        {"setClipboard", hooks.setClipboard},
        {"setWallpaper", hooks.setWallpaper},
        {"setWallpaperOnDesktop", hooks.setWallpaperOnDesktop},
        {"setBackdrop", hooks.setBackdrop},
        {"setCharging", hooks.setCharging},
        {"setIPhoneCamera", hooks.setIPhoneCamera},
    };
    const std::map<QString, SettingsActions::Action> actions{
        {"scanNow", hooks.scanNow},
        {"setUpFace", hooks.setUpFace},
        {"deleteFace", hooks.deleteFace},
        {"setUnlockPassword", hooks.setUnlockPassword},
        {"checkUnlockSetup", hooks.checkUnlockSetup},
        {"forgetUnlockPassword", hooks.forgetUnlockPassword},
        {"showBattery", hooks.showBattery},
    };
    const QString name = data["name"].toString();
    // Actions take no argument, so they run before "value" is looked at, and a "value" given with
    // one is ignored.
    if (const auto it = actions.find(name); it != actions.end()) return it->second();
    // setScreen stands apart from the table because it needs a screen as well as on or off.
    const bool isSwitch = switches.contains(name) || name == "setScreen";
    if (!isSwitch) {
        QStringList known;
        for (const auto& [key, value] : switches) known.append(key);
        known.append("setScreen");
        for (const auto& [key, value] : actions) known.append(key);
        return scenario.badField("hook", "name", "one of " + known.join(", "));
    }
    // Required explicitly: a missing value would otherwise read as false and silently switch the
    // setting off.
    if (!data["value"].isBool()) return scenario.badField("hook", "value", "true or false for " + name);
    const bool on = data["value"].toBool();
    if (name != "setScreen") return switches.at(name)(on);
    const auto display = quint32(data["display"].toInteger());
    // The hook takes the whole screen, not its id, so the id has to belong to a screen the host
    // has now; otherwise the event is reported.
    for (const auto& screen : host.screens().all())
        if (screen.displayID == display) return hooks.setScreen(screen, on);
    scenario.badField("hook", "display", "the id of a screen present for setScreen");
}

void section(ScenarioPlayer& scenario, AppDelegate& delegate, const QJsonObject& data) {
    const auto section = IslandSections::fromRawValue(data["section"].toString());
    if (!section) {
        QStringList names;
        for (const auto s : IslandSections::all()) names.append(IslandSections::rawValue(s));
        return scenario.badField("section", "section", "one of " + names.join(", "));
    }
    delegate.model().setSection(*section);
}

// Puts a track into the model directly, with no player behind it. The track is built in full
// first, so a bad field leaves the previous one in place.
void nowPlaying(ScenarioPlayer& scenario, AppDelegate& delegate, Clock& clock, const QJsonObject& data) {
    // Clearing wins over any other field in the same event.
    if (data["clear"].toBool()) return delegate.model().setNowPlaying(std::nullopt);
    if (!data["title"].isString()) return scenario.badField("nowPlaying", "title", "a text (empty for none)");
    if (data.contains("playing") && !data["playing"].isBool())
        return scenario.badField("nowPlaying", "playing", "true or false");
    NowPlaying track;
    // As a player's texts are read from the bus: cut to a bounded length.
    track.title = BoundedText::player(data["title"].toString());
    track.artist = BoundedText::player(data["artist"].toString());
    track.album = BoundedText::player(data["album"].toString());
    // The fallback id is made from the texts already cut, so it must come after them. Artist "A"
    // and title "B" give "A|B", and repeating the event without an id names the same track again.
    track.trackID = BoundedText::player(data["id"].toString(track.artist + "|" + track.title));
    track.duration = data["duration"].toDouble();
    track.position = data["position"].toDouble();
    track.isPlaying = data["playing"].toBool(true);
    // The position is the one at this moment. The time is the host clock's, so it follows a
    // "clock" event.
    track.anchoredAt = clock.now();
    if (data.contains("artwork")) {
        // An address, or a file beside the scenario.
        const QString artwork = data["artwork"].toString();
        const QUrl url(artwork);
        if (artwork.isEmpty()) return scenario.badField("nowPlaying", "artwork", "an address or a file name");
        // "cover.png" has no scheme and becomes a file in the scenario's folder; an absolute path
        // is kept as it is, and an address with a scheme is used unchanged.
        track.artworkURL = url.scheme().isEmpty() || url.isRelative()
                               ? QUrl::fromLocalFile(QDir(scenario.baseDir()).absoluteFilePath(artwork))
                               : url;
    }
    delegate.model().setNowPlaying(track);
}

// A JSON value as the settings store keeps it for a key of that type.
QVariant settingValue(Settings::Type type, const QJsonValue& value) {
    // A whole number a 64-bit integer holds (-2^63 up to, not including, 2^63);
    // a larger one stays a double, which the integer key refuses.
    const double number = value.toDouble();
    // A JSON 3 becomes the integer 3, while 2.5 fails the floor test and passes through
    // unconverted for the caller's type check.
    if (type == Settings::Type::integer && value.isDouble() && number == std::floor(number) &&
        number >= -9223372036854775808.0 && number < 9223372036854775808.0)
        return QVariant::fromValue(qint64(number));
    // A text that is no ISO date stays a text, so the caller's type check judges what was written
    // and not an invalid date.
    if (type == Settings::Type::date && value.isString()) {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return date.isValid() ? QVariant(date) : QVariant(value.toString());
    }
    // Values of the remaining types, and those that did not convert above, keep their JSON type;
    // refusing them is up to Settings::fits.
    return value.toVariant();
}

void defaults(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString name = data["key"].toString();
    const auto key = Settings::find(name);
    if (!key) return scenario.badField("defaults", "key", QStringLiteral("a settings key (\"%1\" is none)").arg(name));
    // A missing value and null differ: null removes the key, a missing one is an error in the
    // scenario.
    if (!data.contains("value")) return scenario.badField("defaults", "value", "a value, or null to remove it");
    if (data["value"].isNull()) return host.defaults().remove(name);
    const QVariant value = settingValue(key->type, data["value"]);
    // The type is checked before the write, so a mismatch is reported here and the stored value
    // stays as it was.
    if (!Settings::fits(key->type, value))
        return scenario.badField("defaults", "value",
                                 QStringLiteral("%1 for %2").arg(Settings::typeName(key->type), name));
    host.defaults().set(name, value);
}

// Sets the wall time, the zone texts are formatted in, or both. Both fields are checked before
// either is applied, so a bad zone leaves the time alone too.
void clock(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (!data.contains("now") && !data.contains("zone")) return scenario.badField("clock", "now", "an ISO 8601 time");
    std::optional<QDateTime> now;
    if (data.contains("now")) {
        now = QDateTime::fromString(data["now"].toString(), Qt::ISODateWithMs);
        if (!now->isValid()) return scenario.badField("clock", "now", "an ISO 8601 time (2026-03-01T08:30:00Z)");
    }
    const QString zone = data["zone"].toString();
    if (data.contains("zone") && !QTimeZone(zone.toUtf8()).isValid())
        return scenario.badField("clock", "zone", "an IANA time zone (Europe/Berlin)");
    if (now) {
        // Setting the wall time is not reached through the host's Clock reference but through the
        // concrete type, either the simulated or the real clock.
        if (auto* sim = dynamic_cast<SimClock*>(&host.clock()))
            sim->setWallClock(*now);
        else if (auto* real = dynamic_cast<RealClock*>(&host.clock()))
            real->setWallClock(*now);
    }
    // The zone goes to the formatters alone; the clock's moment does not change with it.
    if (data.contains("zone")) Formatters::setTimeZone(zone);
}

// 16 MiB, the size limit given when a route's file is read.
constexpr qint64 kMaxServedFileBytes = 16 * 1024 * 1024;

// The loopback servers the run's webService events started, by service.
class WebServices : public QObject {
public:
    explicit WebServices(QObject* parent) : QObject(parent) {}

    // Builds all routes first and touches the server afterwards, so an event with one bad route
    // leaves the service's earlier answers in place.
    void serve(ScenarioPlayer& scenario, WebEndpoints& endpoints, const QJsonObject& data) {
        const auto service = enumValue<WebService>(data["name"].toString());
        if (!service) {
            QStringList names;
            for (const auto& [value, text] : EnumTexts<WebService>::names) names.append(text);
            return scenario.badField("webService", "name", "one of " + names.join(", "));
        }
        if (!data["routes"].isObject())
            return scenario.badField("webService", "routes", "an object of paths and their answers");
        std::map<QString, LoopbackHttpServer::Route> routes;
        const QJsonObject given = data["routes"].toObject();
        for (auto it = given.begin(); it != given.end(); ++it) {
            const QJsonObject o = it.value().toObject();
            // Optional fields are checked only when present, since reading a wrong type below
            // would quietly give its default. "file" and "body" exclude each other because both
            // fill the same answer.
            if (!it.key().startsWith('/') || !it.value().isObject() ||
                (o.contains("status") && !o["status"].isDouble()) ||
                (o.contains("holdSeconds") && !o["holdSeconds"].isDouble()) ||
                (o.contains("close") && !o["close"].isBool()) || (o.contains("file") && o.contains("body")) ||
                (o.contains("file") && !o["file"].isString()))
                return scenario.badField("webService", "routes",
                                         QStringLiteral("\"%1\" to be a path with {\"status\", \"body\" or "
                                                        "\"file\", \"holdSeconds\", \"close\"}")
                                             .arg(it.key()));
            LoopbackHttpServer::Route route;
            route.status = o["status"].toInt(200);
            route.holdSeconds = o["holdSeconds"].toDouble();
            route.close = o["close"].toBool();
            const QJsonValue body = o["body"];
            if (o.contains("file")) {
                // A file beside the scenario, such as a picture a page's thumbnail address gives.
                const QString name = o["file"].toString();
                // An empty name would resolve to the scenario's folder itself, so it is not read
                // at all.
                const SafeFile::Read file =
                    name.isEmpty() ? SafeFile::Read{}
                                   : SafeFile::read(QDir(scenario.baseDir()).filePath(name), kMaxServedFileBytes);
                if (file.status != SafeFile::Read::Status::Read)
                    return scenario.badField(
                        "webService", "routes",
                        QStringLiteral("a readable file beside the scenario (\"%1\" is not)").arg(name));
                route.headers.append(
                    qMakePair(QByteArray("Content-Type"), QMimeDatabase().mimeTypeForFile(name).name().toUtf8()));
                route.body = file.bytes;
            } else if (body.isObject() || body.isArray()) {
                // A JSON body can be written in the scenario as it is; it is sent in compact form
                // with the matching content type.
                route.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
                route.body = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
            } else {
                // A text is sent as it stands, without a content type. A missing body, or a
                // number, boolean or null, gives an empty one, because toString answers only for
                // texts.
                route.body = body.toString().toUtf8();
            }
            routes[it.key()] = route;
        }
        // One server per service, started by its first event and reused by later ones, so the
        // service's address stays the same while the server lives.
        auto& server = m_servers[*service];
        if (!server) {
            server = std::make_unique<LoopbackHttpServer>();
            QString error;
            if (!server->listen(&error)) {
                // Drops the server that could not listen, so the next event for this service tries
                // a new one.
                server.reset();
                return scenario.report("scenario: \"webService\" couldn't start a loopback server (" + error +
                                       ") — skipped");
            }
        }
        // Each event replaces the service's whole set of routes: a path left out of the new event
        // is no longer answered.
        server->clearRoutes();
        for (auto& [path, route] : routes) server->setRoute(path, std::move(route));
        // Comes after the routes are set, so the first redirected request already finds them.
        endpoints.redirect(*service, server->baseUrl());
    }

    // Once the run is played out, its servers (a thread each) end after a
    // grace for the answers still on their way: a program that goes on
    // running keeps no thread for a scenario that is over. Later requests to
    // them find nothing listening.
    void closeAfter(Clock& clock, double seconds) {
        // The timer can outlive this object, hence the guarded pointer. Clearing the map destroys
        // the servers; the redirected addresses are left as they are.
        m_closing = clock.after(seconds, [self = QPointer(this)] {
            if (self) self->m_servers.clear();
        });
    }
    ~WebServices() override { m_closing.cancel(); }

    static constexpr double kGraceSeconds = 10;

private:
    // Owns the servers; removing an entry ends that server.
    std::map<WebService, std::unique_ptr<LoopbackHttpServer>> m_servers;
    TimerHandle m_closing;
};

}  // namespace

namespace {

// {"schemes": ["msteams", …]}: each scheme has an application from now on.
void urlHandlers(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    // The list is checked to its end before any scheme is registered, so one bad entry leaves the
    // desktop's handlers unchanged.
    if (!data["schemes"].isArray()) return scenario.badField("urlHandlers", "schemes", "a list of scheme names");
    for (const auto& scheme : data["schemes"].toArray()) {
        if (!scheme.isString() || scheme.toString().isEmpty())
            return scenario.badField("urlHandlers", "schemes", "a list of scheme names");
    }
    // Without BRIMVALE_OUT the program opens links with this desktop's own
    // applications, which a scenario cannot script.
    auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"urlHandlers\" needs the simulated desktop (set BRIMVALE_OUT) — skipped"));
    // "msteams" is given an application named "msteams application".
    for (const auto& scheme : data["schemes"].toArray())
        workspace->setApplication(scheme.toString(), scheme.toString() + QStringLiteral(" application"));
}

// Logs the island's paints since the previous "paints" (or since it was
// shown) and the median time one took: a frame count of the running program.
void paints(ScenarioPlayer& scenario, AppDelegate& delegate, Clock& clock, double& since, const QJsonObject& data) {
    IslandPanel* panel = panelFor(delegate, data);
    IslandWidget* widget = panel ? panel->contentView() : nullptr;
    if (!widget) return scenario.badField("paints", "display", "a display with an island");
    // The monotonic clock, because a "clock" event may move the wall time between two counts and
    // would distort the span.
    const double now = clock.monotonic();
    const auto paints = widget->takePaints();
    const double span = now - since;
    // Moved on only once an island was found, so a reported event does not shorten the next span.
    since = now;
    // 120 paints in 2 seconds are logged as 60.0 a second. Two counts at the same instant give a
    // span of 0, for which the rate is written as 0.0 and not divided.
    ScanLog::write(QStringLiteral("paints: %1 in %2 s, %3 a second, median paint %4 ms")
                       .arg(paints.count)
                       .arg(span, 0, 'f', 2)
                       .arg(span > 0 ? double(paints.count) / span : 0.0, 0, 'f', 1)
                       .arg(paints.medianMs, 0, 'f', 3));
}

}  // namespace

// The handlers keep references to these three objects and run long after this function returns, so
// all three must outlive the playing of events.
void registerEvents(ScenarioPlayer& scenario, AppDelegate& delegate, ScriptedHost& host) {
    scenario.on("tap", [&](const QJsonObject& data) { tap(scenario, delegate, host.clock(), data); });
    scenario.on("scroll", [&](const QJsonObject& data) { scroll(scenario, delegate, host.clock(), data); });
    scenario.on("slide", [&](const QJsonObject& data) { slide(scenario, delegate, host.clock(), data); });
    scenario.on("slideCancel", [&](const QJsonObject& data) { slideCancel(scenario, delegate, data); });
    scenario.on("section", [&](const QJsonObject& data) { section(scenario, delegate, data); });
    scenario.on("nowPlaying", [&](const QJsonObject& data) { nowPlaying(scenario, delegate, host.clock(), data); });
    scenario.on("hook", [&](const QJsonObject& data) { hook(scenario, delegate, host, data); });
    scenario.on("defaults", [&](const QJsonObject& data) { defaults(scenario, host, data); });
    scenario.on("clock", [&](const QJsonObject& data) { clock(scenario, host, data); });
    // Owned by the scenario player as its child, so the servers go when the player does.
    auto* web = new WebServices(&scenario);
    // With `web` as the context object, Qt drops the connection once it is destroyed, so the
    // pointer in the lambda is not used after that.
    QObject::connect(&scenario, &ScenarioPlayer::finished, web,
                     [web, &clock = host.clock()] { web->closeAfter(clock, WebServices::kGraceSeconds); });
    scenario.on("webService", [&scenario, &delegate, web](const QJsonObject& data) {
        web->serve(scenario, delegate.webEndpoints(), data);
    });
    // The lyrics service's stand-in: {"routes"} as for webService, served as "lrclib".
    scenario.on("lyricsService", [&scenario, &delegate, web](QJsonObject data) {
        // The event is taken by value so that the name can be put in; a "name" given in the
        // scenario is overwritten.
        data["name"] = enumText(WebService::lrclib);
        web->serve(scenario, delegate.webEndpoints(), data);
    });
    // Shared with the handler because the mark must outlive this function and keep its value
    // between events. It starts at registration, so the first count's span runs from here.
    auto paintsSince = std::make_shared<double>(host.clock().monotonic());
    scenario.on("paints", [&scenario, &delegate, &host, paintsSince](const QJsonObject& data) {
        paints(scenario, delegate, host.clock(), *paintsSince, data);
    });
    scenario.on("urlHandlers", [&](const QJsonObject& data) { urlHandlers(scenario, host, data); });
    scenario.on("url", [&scenario, &delegate](const QJsonObject& data) {
        if (!data["url"].isString()) return scenario.badField("url", "url", "a text");
        delegate.handleURL(data["url"].toString());
    });
    // Typing as after a strong face match on the lock screen; the outcome
    // goes to the log (its reasons name no character of the password).
    scenario.on("typePassword", [&delegate](const QJsonObject&) {
        // Runs the unlocker directly, with no face match before it; when nothing was typed, the
        // outcome's reason is logged.
        const Unlocker::Outcome outcome = delegate.face().unlocker().typePassword();
        ScanLog::write(outcome.kind == Unlocker::Outcome::Kind::typed
                           ? QStringLiteral("scenario: typePassword — typed")
                           : QStringLiteral("scenario: typePassword — skipped, ") + outcome.reason);
    });
    WidgetsScenarioEvents::bind(scenario, delegate.widgets(), host);
    LyricsScenarioEvents::bind(scenario, delegate.lyrics(), host);
    // The lock screen and settings events also get a function that waits for the cover at an
    // address, so they need not know the media subsystem that holds the images.
    LockScreenScenarioEvents::bind(
        scenario, delegate.lockScreen(), host,
        [&images = delegate.media().artworkImages()](const QUrl& url) { awaitCover(images, url); });
    SettingsScenarioEvents::bind(
        scenario, delegate.settings(), host,
        [&images = delegate.media().artworkImages()](const QUrl& url) { awaitCover(images, url); });
    CalendarScenarioEvents::bind(scenario, delegate.calendar(), host);
    FaceUnlockScenarioEvents::bind(scenario, delegate.face());
    // Media events get the delegate's URL handler as a function, so an address they open takes the
    // same path as the "url" event.
    MediaScenarioEvents::bind(scenario, delegate.media(), host,
                              [&delegate](const QString& url) { delegate.handleURL(url); });
}

}  // namespace ScenarioEvents
