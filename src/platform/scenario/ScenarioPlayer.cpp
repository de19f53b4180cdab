/*
 * Reads a scenario's JSON into a list of events and plays them through handlers registered by
 * name. loadFile and loadJson fill m_events; on, addView, addStateSection and bindHost say what
 * the events do; start() then runs the launch events at once and gives each other event a timer on
 * the clock. Handlers have to be registered before start(), which looks each name up once and
 * copies the handler it finds. State sections and views are looked up when their event plays, so
 * those may still be added later.
 */
#include "platform/scenario/ScenarioPlayer.h"

#include "platform/Clock.h"
#include "platform/ServiceRequests.h"
#include "platform/scenario/AudioTapScenarioEvents.h"
#include "platform/scenario/BrowserScenarioEvents.h"
#include "platform/scenario/CameraScenarioEvents.h"
#include "platform/scenario/FaceScenarioEvents.h"
#include "platform/scenario/KeysScenarioEvents.h"
#include "platform/scenario/PlayerScenarioEvents.h"
#include "platform/scenario/WorkspaceScenarioEvents.h"
#include "platform/screens/LockScreenSpace.h"
#include "platform/sim/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

// "state" and "hang" are registered here, so they work without bindHost; a later on() with either
// name would replace them.
ScenarioPlayer::ScenarioPlayer(Clock& clock, Reporter report, QObject* parent)
    : QObject(parent), m_clock(clock), m_report(std::move(report)), m_baseDir(QDir::currentPath()) {
    on("state", [this](const QJsonObject& data) { writeState(data); });
    // Test equipment for the hang watchdog: the main thread stops answering
    // for that many seconds of real time, as a stuck handler would.
    on("hang", [this](const QJsonObject& data) {
        // A missing or non-number field becomes -1, which the range test refuses. The test is
        // written as a negated "in range" so that a NaN would be refused too.
        const double seconds = data["seconds"].toDouble(-1);
        if (!(seconds > 0 && seconds <= kLongestHang))
            return badField(QStringLiteral("hang"), QStringLiteral("seconds"),
                            QStringLiteral("more than 0 and at most %1").arg(kLongestHang));
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    });
}

// All or nothing: one malformed entry gives up the whole scenario. The result holds the launch
// events first, then the timed ones, both in file order and not sorted by time. Whether an event's
// name is known is not checked here, since that depends on the handlers present at start().
std::optional<QList<ScenarioPlayer::Event>> ScenarioPlayer::parse(const QByteArray& json, QString* error) {
    QJsonParseError parseError{};
    const auto doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error =
                QStringLiteral("not valid JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    // The "events" list is required even when the scenario has only launch events; it may be
    // empty.
    if (!doc.isObject() || !doc.object()["events"].isArray()) {
        if (error) *error = QStringLiteral("expected an object with an \"events\" list");
        return std::nullopt;
    }
    QList<Event> events;
    const QJsonValue launch = doc.object().value(QStringLiteral("launch"));
    if (!launch.isUndefined() && !launch.isArray()) {
        if (error) *error = QStringLiteral("\"launch\" must be a list of events");
        return std::nullopt;
    }
    // Positions in the error texts count from 0 within each list, so the third launch entry is
    // reported as 2.
    int index = 0;
    for (const auto& value : launch.toArray()) {
        const auto o = value.toObject();
        // A "time" is refused rather than ignored, because launch events play at once, in list
        // order.
        if (!value.isObject() || !o["event"].isString() || o.contains("at")) {
            if (error) *error = QStringLiteral("launch event %1 needs a name in \"event\" and no time").arg(index);
            return std::nullopt;
        }
        // The entry is kept whole as the event's data, so handlers find their fields beside
        // "event" and not in a nested object.
        events.append(Event{0, o["event"].toString(), o, true});
        ++index;
    }
    index = 0;
    for (const auto& value : doc.object()["events"].toArray()) {
        const auto o = value.toObject();
        // Without "at" the time is 0. A text such as "2" would also convert to 0, hence the
        // separate test for a number.
        if (!value.isObject() || !o["event"].isString() || (o.contains("at") && !o["at"].isDouble()) ||
            o["at"].toDouble() < 0) {
            if (error)
                *error = QStringLiteral("event %1 needs a name in \"event\" and a time \"at\" of 0 or more").arg(index);
            return std::nullopt;
        }
        events.append(Event{o["at"].toDouble(), o["event"].toString(), o});
        ++index;
    }
    return events;
}

// Reads the file on its own, apart from loadFile and without touching a player. A file that can't
// be opened or parsed gives an empty list with no line in `problems`. The result keeps the order
// of the file, and a service named twice is returned twice.
QStringList ScenarioPlayer::desktopServices(const QString& path, const QStringList& known, QStringList* problems) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonValue list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("desktop"));
    if (list.isUndefined()) return {};
    QStringList services;
    if (!list.isArray()) {
        if (problems)
            problems->append(QStringLiteral("scenario: \"desktop\" is not a list of services; all stay simulated"));
        return services;
    }
    for (const auto& name : list.toArray()) {
        if (name.isString() && known.contains(name.toString())) {
            services.append(name.toString());
        } else if (problems) {
            // An entry that is not text is shown as JSON. QJsonDocument holds only arrays and
            // objects at its top, so the value is wrapped: 5 is shown as [5].
            const QString shown =
                name.isString() ? name.toString()
                                : QString::fromUtf8(QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact));
            // Both texts go into one arg() call, which fills the places in a single pass; a name
            // containing "%2" is then shown as written.
            problems->append(
                QStringLiteral("scenario: \"desktop\" names \u201c%1\u201d, not one of: %2; it stays simulated")
                    .arg(shown.left(80), known.join(QStringLiteral(", "))));
        }
    }
    return services;
}

// A file that opens but doesn't parse gives two lines: the cause from loadJson, then the path from
// here.
bool ScenarioPlayer::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_report(QStringLiteral("scenario: couldn't open %1 (%2) — playing nothing").arg(path, file.errorString()));
        return false;
    }
    // Set before parsing, so it changes even when the scenario is then refused. The path is
    // absolute, so a later change of the working folder doesn't move the scenario's relative
    // files.
    m_baseDir = QFileInfo(path).absolutePath();
    const bool ok = loadJson(file.readAll());
    if (!ok) m_report(QStringLiteral("scenario: %1 was not played").arg(path));
    return ok;
}

// Replaces the events loaded before rather than adding to them; on failure the earlier ones stay.
bool ScenarioPlayer::loadJson(const QByteArray& json) {
    QString error;
    auto events = parse(json, &error);
    if (!events) {
        m_report(QStringLiteral("scenario: ") + error);
        return false;
    }
    m_events = std::move(*events);
    return true;
}

// The last registration of a name wins. Events that start() has already scheduled keep the handler
// they were given.
void ScenarioPlayer::on(const QString& name, Handler handler) { m_handlers[name] = std::move(handler); }

void ScenarioPlayer::addStateSection(std::function<void(QJsonObject&)> section) {
    m_stateSections.append(std::move(section));
}

void ScenarioPlayer::addView(const QString& name, Renderer renderer) {
    for (auto& [view, existing] : m_views) {
        if (view == name) {
            existing = std::move(renderer);
            return;
        }
    }
    m_views.append({name, std::move(renderer)});
    // Only the first view registers the "render" event. Its handler reads m_views when it plays,
    // so views added later are found without registering it again.
    if (m_views.size() > 1) return;
    on(QStringLiteral("render"), [this](const QJsonObject& data) {
        // Counted before the view is looked up, so a render of an unknown view uses up a step too:
        // after steps 0 and 1, with 1 unknown, the next is 2.
        const int step = m_renderCount++;
        const QString name = data["view"].toString();
        for (const auto& [view, render] : m_views)
            if (view == name) return render(data, step);
        QStringList names;
        for (const auto& view : m_views) names.append('"' + view.first + '"');
        // There is a last name to take, because this handler exists only once a view was added.
        // Three views read as "a", "b" or "c"; a single one stands alone.
        const QString last = names.takeLast();
        badField(QStringLiteral("render"), QStringLiteral("view"),
                 names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last);
    });
}

void ScenarioPlayer::addSnapshotWriter(SnapshotWriter writer) { m_snapshotWriters.append(std::move(writer)); }

namespace {

// Reads [x, y, width, height]. Anything but an array of four gives none; an element that is not a
// number reads as 0. Sizes and reach are left to screenProblem.
std::optional<QRectF> rectFrom(const QJsonValue& v) {
    const auto a = v.toArray();
    if (!v.isArray() || a.size() != 4) return std::nullopt;
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// The transports an audioOutput event may name.
const std::pair<const char*, AudioTransport> kTransports[] = {
    {"builtIn", AudioTransport::BuiltIn},     {"usb", AudioTransport::USB},
    {"bluetooth", AudioTransport::Bluetooth}, {"bluetoothLE", AudioTransport::BluetoothLE},
    {"hdmi", AudioTransport::HDMI},           {"displayPort", AudioTransport::DisplayPort},
    {"airPlay", AudioTransport::AirPlay},     {"virtual", AudioTransport::Virtual},
    {"aggregate", AudioTransport::Aggregate}, {"unknown", AudioTransport::Unknown},
};

// Screens are sized and placed by these numbers: beyond a real desktop's
// reach they cost gigabytes of pixels or overflow integer rectangles.
constexpr double kMaxCoordinate = 100'000;

// Tested apart from the size: without isfinite a NaN is caught only by the comparison happening to
// fail.
bool inReach(double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; }

bool inReach(const QRectF& r) { return inReach(r.x()) && inReach(r.y()) && inReach(r.width()) && inReach(r.height()); }

// Why a screen can't join `earlier`; empty when it can.
QString screenProblem(const ScreenInfo& s, const QList<ScreenInfo>& earlier) {
    const QString which = QStringLiteral("screen %1").arg(s.displayID);
    for (const auto& other : earlier)
        if (other.displayID == s.displayID) return which + QStringLiteral(": \"id\" repeats an earlier screen's");
    // Each of the four numbers is tested on its own, and the size must be above 0: a frame of [0,
    // 0, 1440, 0] is refused.
    if (!inReach(s.frame) || s.frame.width() <= 0 || s.frame.height() <= 0)
        return which + QStringLiteral(": \"frame\" needs a width and height above 0 and numbers within ±100000");
    if (!std::isfinite(s.safeAreaTop) || s.safeAreaTop < 0 || s.safeAreaTop > s.frame.height())
        return which + QStringLiteral(": \"safeAreaTop\" must be from 0 to the frame's height");
    for (const auto& [name, area] :
         {std::pair{"auxiliaryTopLeft", s.auxiliaryTopLeft}, std::pair{"auxiliaryTopRight", s.auxiliaryTopRight},
          std::pair{"visibleFrame", s.visibleFrame}}) {
        if (!area) continue;
        // QRectF's right() is left plus width, with nothing taken off as in QRect, so an area may
        // share the frame's edges. In a frame of [0, 0, 1440, 900], the area [0, 868, 600, 32]
        // ends at exactly 900 and passes.
        const bool inside = area->left() >= s.frame.left() && area->right() <= s.frame.right() &&
                            area->top() >= s.frame.top() && area->bottom() <= s.frame.bottom();
        // The signs need their own test: [100, 0, -50, 10] has its left at 100 and its right at
        // 50, both within the frame, and would count as inside. A width or height of 0 is allowed.
        if (!inReach(*area) || area->width() < 0 || area->height() < 0 || !inside)
            return which + QStringLiteral(": \"%1\" must lie inside the frame").arg(QLatin1StringView(name));
    }
    return {};
}

}  // namespace

// The match is exact, including upper and lower case: "airPlay" is found, "airplay" is not.
std::optional<AudioTransport> ScenarioPlayer::transportNamed(const QString& name) {
    for (const auto& [text, transport] : kTransports)
        if (name == QLatin1StringView(text)) return transport;
    return std::nullopt;
}

// Only reports; the skipping is done by the handler, which must return after the call. A bad
// "hang" reads: scenario: "hang" needs "seconds": more than 0 and at most 300 — skipped.
void ScenarioPlayer::badField(const QString& event, const QString& field, const QString& expected) const {
    m_report(QStringLiteral("scenario: \"%1\" needs \"%2\": %3 — skipped").arg(event, field, expected));
}

// The handlers keep a reference to the host, which must therefore outlive this player's events. As
// a later registration replaces an earlier one, the events registered below win over the same name
// in the bind calls.
void ScenarioPlayer::bindHost(ScriptedHost& host) {
    addStateSection([&host](QJsonObject& line) { ServiceRequests::describe(host, line); });
    PlayerScenarioEvents::bind(*this, host);
    BrowserScenarioEvents::bind(*this, host);
    KeysScenarioEvents::bind(*this, host);
    FaceScenarioEvents::bind(*this, host);
    CameraScenarioEvents::bind(*this, host);
    AudioTapScenarioEvents::bind(*this, host);
    WorkspaceScenarioEvents::bind(*this, host);
    on("lock", [&host](const QJsonObject&) { host.form<SimScreenLock>().setLocked(true); });
    on("unlock", [&host](const QJsonObject&) { host.form<SimScreenLock>().setLocked(false); });
    // The layer above the lock screen goes (or comes back) from the next lock
    // on; without it the program plays what it does on a desktop that has none.
    on("lockScreenLayer", [&host, this](const QJsonObject& data) {
        if (!data["available"].isBool()) return badField("lockScreenLayer", "available", "true or false");
        // The availability is set first, so that the reload meets the new value.
        host.form<SimWindowSpaces>().setAvailable(data["available"].toBool());
        host.lockScreenSpace().reload();
    });
    // The user comes back to the program (from the desktop's settings, say).
    on("activate", [&host](const QJsonObject&) { emit host.application().becameActive(); });
    on("wake", [&host](const QJsonObject&) { host.form<SimScreenLock>().wake(); });
    // The screen blanks for idleness ("idle": true, the default) or the user comes back (false).
    on("idle", [&host](const QJsonObject& data) { host.form<SimScreenLock>().setIdle(data["idle"].toBool(true)); });
    // Points in the desktop's coordinates: from the first screen's bottom-left, y up.
    on("pointer", [&host](const QJsonObject& data) {
        host.pointer().moveTo(QPointF(data["x"].toDouble(), data["y"].toDouble()));
    });
    on("click", [&host](const QJsonObject& data) {
        host.pointer().press(QPointF(data["x"].toDouble(), data["y"].toDouble()), data["right"].toBool());
    });
    // The new list is built and checked in full before the host is told, so a refusal at the third
    // screen leaves the host's screens untouched. An empty list is passed on as no screens.
    on("screens", [&host, this](const QJsonObject& data) {
        QList<ScreenInfo> screens;
        std::optional<quint32> mainID;
        quint32 nextID = 1;
        const auto refuse = [this](const QString& why) {
            m_report(QStringLiteral("scenario: \"screens\" %1 — screens left as they were").arg(why));
        };
        for (const auto& value : data["screens"].toArray()) {
            const auto o = value.toObject();
            ScreenInfo s;
            // A screen without "id" takes the number after the screen before it: none, 5, none
            // gives 1, 5, 6. That number can repeat an earlier one: 2, 1, none gives 2, 1, 2, and
            // screenProblem refuses the third.
            s.displayID = o.contains("id") ? quint32(o["id"].toInt()) : nextID;
            nextID = s.displayID + 1;
            s.name = o["name"].toString(QStringLiteral("Display %1").arg(s.displayID));
            const auto frame = rectFrom(o["frame"]);
            if (!frame) {
                m_report(QStringLiteral(
                    "scenario: a screen needs \"frame\": [x, y, width, height] — screens left as they were"));
                return;
            }
            s.frame = *frame;
            s.safeAreaTop = o["safeAreaTop"].toDouble();
            s.auxiliaryTopLeft = rectFrom(o["auxiliaryTopLeft"]);
            s.auxiliaryTopRight = rectFrom(o["auxiliaryTopRight"]);
            // rectFrom gives none for a malformed value as well as for a missing one, so presence
            // is tested first to tell the two apart.
            if (o.contains("visibleFrame")) {
                s.visibleFrame = rectFrom(o["visibleFrame"]);
                if (!s.visibleFrame)
                    return refuse(
                        QStringLiteral("screen %1: \"visibleFrame\" must be [x, y, width, height]").arg(s.displayID));
            }
            s.isBuiltIn = o["builtIn"].toBool();
            // The screen is not yet in the list, so it is compared with the earlier ones and not
            // with itself.
            if (const QString why = screenProblem(s, screens); !why.isEmpty()) return refuse(why);
            if (o.contains("main") && !o["main"].isBool())
                return refuse(QStringLiteral("screen %1: \"main\" must be true or false").arg(s.displayID));
            if (o.contains("numbered") && !o["numbered"].isBool())
                return refuse(QStringLiteral("screen %1: \"numbered\" must be true or false").arg(s.displayID));
            s.isNumbered = o["numbered"].toBool(true);
            if (o.contains("scale") &&
                !(o["scale"].isDouble() && o["scale"].toDouble() >= 1 && o["scale"].toDouble() <= 4))
                return refuse(QStringLiteral("screen %1: \"scale\" must be a number from 1 to 4").arg(s.displayID));
            s.backingScale = o["scale"].toDouble(1);
            if (o["main"].toBool()) {
                if (mainID) return refuse(QStringLiteral("marks more than one screen \"main\""));
                mainID = s.displayID;
            }
            screens.append(s);
        }
        // mainID is empty when no screen was marked, which leaves the choice to setScreens.
        host.screens().setScreens(screens, mainID);
    });
    on("network", [&host, this](const QJsonObject& data) {
        if (!data["up"].isBool()) return badField("network", "up", "true or false");
        auto* path = host.simulated<SimulatedNetworkPath>();
        if (!path) return m_report("scenario: \"network\" — this run follows the real network; skipped");
        path->setSatisfied(data["up"].toBool());
    });
    on("audioOutput", [&host, this](const QJsonObject& data) {
        const QString name = data["name"].toString();
        // A name that is given must be a text with something in it, and without a name there must
        // be a transport. {"transport": "usb"} passes; {"name": ""} and {"volume": 0.5} are
        // refused.
        if ((data.contains("name") && name.isEmpty()) || (name.isEmpty() && !data.contains("transport")))
            return badField("audioOutput", "name", "the device's name, or a transport for the default output");
        const auto transport = transportNamed(data["transport"].toString(QStringLiteral("builtIn")));
        if (!transport) return badField("audioOutput", "transport", "builtIn, usb, bluetooth, hdmi, airPlay, …");
        if (data.contains("volume") &&
            (!data["volume"].isDouble() || data["volume"].toDouble() < 0 || data["volume"].toDouble() > 1))
            return badField("audioOutput", "volume", "a number from 0 to 1");
        if (data.contains("muted") && !data["muted"].isBool()) return badField("audioOutput", "muted", "true or false");
        SimAudioHardware& audio = host.audioHardware();
        // Names stand for devices: the same name is the same device, changed.
        const auto idFor = [this](const QString& key) {
            auto it = m_audioDevices.find(key);
            // Nothing is removed from the map, so its size gives the next free number: the first
            // key gets 1000, the second 1001.
            if (it == m_audioDevices.end()) it = m_audioDevices.insert(key, 1000 + quint32(m_audioDevices.size()));
            return it.value();
        };
        AudioDevice device;
        // The empty key used below can't meet a named device's entry, as the other branch runs
        // only for a name with text in it.
        if (name.isEmpty()) {
            // No name: the present default output (one without a name when
            // there is none) is re-attached, keeping its controls.
            if (const auto current = audio.device(audio.defaultOutputDevice()))
                device = *current;
            else
                device.id = idFor(QString());
        } else {
            // Built from a default AudioDevice, not from the device's present state: a volume or
            // mute the event leaves out is passed on at its default. The nameless branch differs,
            // as it starts from a copy of the current device.
            device.id = idFor(name);
            device.name = name;
        }
        device.transport = *transport;
        if (data.contains("volume")) device.volume = float(data["volume"].toDouble());
        if (data.contains("muted")) device.muted = data["muted"].toBool();
        // Added before it becomes the default, so the id made default belongs to a device already
        // handed over.
        audio.addDevice(device);
        audio.setDefaultOutputDevice(device.id);
    });
}

// Being listed is not enough to play at launch: start() also needs a registered handler for the
// name.
const QStringList ScenarioPlayer::kLaunchEvents{
    QStringLiteral("bundle"), QStringLiteral("installed"), QStringLiteral("alert"),
    QStringLiteral("alerts"), QStringLiteral("defaults"),
};

// Two passes over the list: launch events run inside this call, then the timed ones are scheduled.
// A launch handler must not load another scenario, since that would replace the list being walked.
// The list is emptied at the end, so a second call without a new load schedules only finished().
void ScenarioPlayer::start() {
    for (const auto& event : m_events) {
        if (!event.atLaunch) continue;
        const auto it = m_handlers.constFind(event.name);
        // A name outside the list and a listed name without a handler get the same line.
        if (!kLaunchEvents.contains(event.name) || it == m_handlers.constEnd())
            m_report(QStringLiteral("scenario: \"%1\" can't play at launch (only %2) — skipped")
                         .arg(event.name.left(80), kLaunchEvents.join(QStringLiteral(", "))));
        else
            it.value()(event.data);
    }
    double last = 0;
    for (const auto& event : m_events) {
        if (event.atLaunch) continue;
        auto it = m_handlers.find(event.name);
        if (it == m_handlers.end()) {
            m_report(QStringLiteral("scenario: unknown event \"%1\" at %2 s — skipped").arg(event.name).arg(event.at));
            continue;
        }
        // Only events with a handler count. With known events at 1 and 4 s and an unknown one at 9
        // s, finished() is set for 4 s.
        last = std::max(last, event.at);
        Handler handler = it.value();
        const QJsonObject data = event.data;
        // The timer holds copies of the handler and the data, because m_events is cleared below,
        // before the timers fire.
        m_clock.after(event.at, [handler, data] { handler(data); });
    }
    // With no timed events this is set for 0 s, so finished() still comes through the clock and
    // not from inside start().
    m_clock.after(last, [this] { emit finished(); });
    // Each timer holds its own event until it fires: a long scenario's
    // played events are let go rather than kept for the program's life.
    m_events.clear();
}

void ScenarioPlayer::writeState(const QJsonObject& stepData) {
    QJsonObject line;
    // Counted even when nothing gets written, so a line that failed to reach the file leaves a gap
    // in the numbers.
    line["step"] = m_stateCount++;
    line["time"] = m_clock.now().toString(Qt::ISODateWithMs);
    if (stepData.contains("label")) line["label"] = stepData["label"];
    // Sections run in the order added, and a later one overwrites a field of the same name. They
    // run even without an output folder, where the line is then dropped.
    for (const auto& section : m_stateSections) section(line);
    if (m_outputDir.isEmpty()) return;
    QDir().mkpath(m_outputDir);
    QFile file(m_outputDir + "/state.jsonl");
    // Appending keeps the earlier steps, and also the lines of an earlier run into the same
    // folder, where "step" then starts again from 0.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_report(QStringLiteral("scenario: couldn't write %1 (%2)").arg(file.fileName(), file.errorString()));
        return;
    }
    // Compact JSON holds no line breaks, as those inside texts are escaped, so each step stays on
    // one line.
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}
