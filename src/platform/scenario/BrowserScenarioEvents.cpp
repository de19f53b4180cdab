/*
 * Applies scripted changes to the simulated browsers and the list of audio processes, and writes
 * the running browsers into the state line. Each browser handler first finds its browser through
 * the event's "app", then checks the fields and calls the simulation only once they have passed,
 * so a bad field leaves tabs, settings and processes as they were. When an application terminates,
 * its simulated browser is cleared, and the state line leaves out browsers that are not running.
 */
#include "platform/scenario/BrowserScenarioEvents.h"

#include "platform/BoundedText.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/workspace/RunningApplications.h"

#include <QJsonArray>

namespace BrowserScenarioEvents {

namespace {

SimAppleScript* scriptsOf(ScriptedHost& host) { return host.simulated<SimAppleScript>(); }

// The simulated browser `data` names; reports and answers none when it can't.
SimBrowser* browserFor(ScenarioPlayer& scenario, ScriptedHost& host, const QString& event, const QJsonObject& data) {
    SimAppleScript* scripts = scriptsOf(host);
    // Without simulated browsers the event as a whole is skipped, so the report blames no field.
    // Callers just return on a null answer, since the reason has been given here.
    if (!scripts) {
        scenario.report(QStringLiteral("scenario: \"%1\" — this run has no simulated browsers; skipped").arg(event));
        return nullptr;
    }
    const QString app = data["app"].toString();
    if (app.isEmpty()) {
        scenario.badField(event, "app", "a browser's bundle id");
        return nullptr;
    }
    return &scripts->browser(app);
}

// {"window", "index"}: whole numbers, 0 or more; reports when not.
bool place(ScenarioPlayer& scenario, const QString& event, const QJsonObject& data, int& window, int& index) {
    for (const char* field : {"window", "index"}) {
        const QJsonValue v = data[field];
        // Comparing with the floor refuses fractions: 1.5 becomes 1 and no longer matches.
        if (data.contains(field) && (!v.isDouble() || v.toDouble() < 0 || v.toDouble() != std::floor(v.toDouble()))) {
            scenario.badField(event, field, "a whole number, 0 or more");
            return false;
        }
    }
    window = data["window"].toInt();
    index = data["index"].toInt();
    return true;
}

// One item that is not a text rejects the whole list. An empty list is valid and comes back as an
// empty list, which callers must keep apart from no answer.
std::optional<QStringList> texts(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList list;
    for (const auto& item : value.toArray()) {
        if (!item.isString()) return std::nullopt;
        list.append(BoundedText::player(item.toString()));
    }
    return list;
}

// An empty answer means the bad field has already been reported, under its full name such as
// "media.volume", so the caller must not report it again.
std::optional<SimBrowser::Media> mediaFrom(ScenarioPlayer& scenario, const QJsonObject& o) {
    const auto bad = [&](const char* field, const char* expected) {
        scenario.badField("tab", QStringLiteral("media.") + field, expected);
        return std::nullopt;
    };
    SimBrowser::Media media;
    if (o.contains("paused") && !o["paused"].isBool()) return bad("paused", "true or false");
    // Media starts paused unless the script says otherwise.
    media.paused = o["paused"].toBool(true);
    if (o.contains("currentTime") && (!o["currentTime"].isDouble() || o["currentTime"].toDouble() < 0))
        return bad("currentTime", "seconds, 0 or more");
    media.currentTime = o["currentTime"].toDouble();
    // A missing "duration" is undefined rather than null, so it falls through to the next branch
    // and is refused. A script has to write a number or an explicit null.
    if (o["duration"].isNull()) {
        media.duration = std::nullopt;
    } else if (!o["duration"].isDouble() || o["duration"].toDouble() < 0) {
        return bad("duration", "seconds, 0 or more, or null");
    } else {
        media.duration = o["duration"].toDouble();
    }
    if (o.contains("volume") && (!o["volume"].isDouble() || o["volume"].toDouble() < 0 || o["volume"].toDouble() > 1))
        return bad("volume", "a number from 0 to 1");
    media.volume = o["volume"].toDouble(1);
    return media;
}

// Builds the tab from scratch, so replacing an open tab carries nothing over: media, a session or
// buttons from an earlier event are gone unless this one gives them again.
void tab(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    SimBrowser* browser = browserFor(scenario, host, "tab", data);
    int window = 0, index = 0;
    // The null test comes first, so an event without a usable browser yields one report and its
    // place is not checked.
    if (!browser || !place(scenario, "tab", data, window, index)) return;
    SimBrowser::Tab t;
    for (const char* field : {"url", "title"})
        if (!data[field].isString()) return scenario.badField("tab", field, "a text");
    // As a player's texts are read from the bus: cut to a bounded length.
    t.url = BoundedText::player(data["url"].toString());
    t.title = BoundedText::player(data["title"].toString());
    if (data.contains("media")) {
        if (!data["media"].isObject()) return scenario.badField("tab", "media", "an object");
        t.media = mediaFrom(scenario, data["media"].toObject());
        // mediaFrom() has already reported what was wrong.
        if (!t.media) return;
    }
    if (data.contains("session")) {
        const QJsonObject s = data["session"].toObject();
        if (!data["session"].isObject()) return scenario.badField("tab", "session", "an object");
        for (const char* field : {"title", "artist", "album"})
            if (s.contains(field) && !s[field].isString())
                return scenario.badField("tab", QStringLiteral("session.") + field, "a text");
        // Session texts are optional; one that is left out becomes an empty text.
        SimBrowser::Session session{BoundedText::player(s["title"].toString()),
                                    BoundedText::player(s["artist"].toString()),
                                    BoundedText::player(s["album"].toString()),
                                    {}};
        if (s.contains("artwork")) {
            const auto artwork = texts(s["artwork"]);
            if (!artwork) return scenario.badField("tab", "session.artwork", "a list of addresses");
            session.artwork = *artwork;
        }
        t.session = session;
    }
    if (data.contains("ad") && !data["ad"].isBool()) return scenario.badField("tab", "ad", "true or false");
    t.ad = data["ad"].toBool();
    if (data.contains("buttons")) {
        const auto buttons = texts(data["buttons"]);
        // Other names are refused instead of being ignored. An empty list passes and gives a tab
        // with neither button.
        if (!buttons || std::any_of(buttons->begin(), buttons->end(), [](const QString& b) {
                return b != QLatin1String("previous") && b != QLatin1String("next");
            }))
            return scenario.badField("tab", "buttons", "a list of \"previous\" and \"next\"");
        t.previousButton = buttons->contains(QStringLiteral("previous"));
        t.nextButton = buttons->contains(QStringLiteral("next"));
    }
    if (data.contains("history")) {
        const auto history = texts(data["history"]);
        if (!history) return scenario.badField("tab", "history", "a list of addresses");
        t.history = *history;
    }
    // Reached only when every field has passed, so a tab is never half replaced.
    browser->setTab(window, index, t);
}

void closeTab(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    SimBrowser* browser = browserFor(scenario, host, "closeTab", data);
    int window = 0, index = 0;
    if (!browser || !place(scenario, "closeTab", data, window, index)) return;
    // A place where nothing is open is reported under "index", whichever of the two numbers
    // missed.
    if (!browser->closeTab(window, index)) scenario.badField("closeTab", "index", "an open tab");
}

void browserSettings(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    SimBrowser* browser = browserFor(scenario, host, "browser", data);
    if (!browser) return;
    // Both fields are checked before either is applied; otherwise a bad "unresponsive" would leave
    // "javaScript" already changed. A field that is left out keeps its current setting.
    for (const char* field : {"javaScript", "unresponsive"})
        if (data.contains(field) && !data[field].isBool()) return scenario.badField("browser", field, "true or false");
    if (data.contains("javaScript")) browser->setJavaScript(data["javaScript"].toBool());
    if (data.contains("unresponsive")) browser->setUnresponsive(data["unresponsive"].toBool());
}

void audioProcesses(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (data.contains("unreadable") && !data["unreadable"].isBool())
        return scenario.badField("audioProcesses", "unreadable", "true or false");
    // "unreadable": true wins over any "processes" beside it. No list at all is passed on, which
    // is different from an empty list, where the processes can be read and there are none.
    if (data["unreadable"].toBool()) return host.audioHardware().setProcesses(std::nullopt);
    if (!data["processes"].isArray())
        return scenario.badField("audioProcesses", "processes", "a list of {\"bundleID\", \"output\"}");
    QList<AudioHardware::Process> processes;
    for (const auto& value : data["processes"].toArray()) {
        const QJsonObject o = value.toObject();
        if (!value.isObject() || !o["bundleID"].isString() || (o.contains("output") && !o["output"].isBool()))
            return scenario.badField("audioProcesses", "processes", "a list of {\"bundleID\", \"output\"}");
        // A process without "output" counts as not playing.
        processes.append({o["bundleID"].toString(), o["output"].toBool()});
    }
    host.audioHardware().setProcesses(processes);
}

// Lists tabs under the same window and index numbers that the events take, so a script can address
// what it reads here. A tab without media shows null for the three media values, and "clicks"
// appears only once there are some.
QJsonObject describe(const SimBrowser& browser) {
    QJsonArray tabs;
    const auto windows = browser.windows();
    for (int w = 0; w < windows.size(); ++w) {
        for (int i = 0; i < windows[w].size(); ++i) {
            const SimBrowser::Tab& t = windows[w][i];
            QJsonObject o;
            o["window"] = w;
            o["index"] = i;
            o["url"] = t.url;
            o["title"] = t.title;
            o["paused"] = t.media ? QJsonValue(t.media->paused) : QJsonValue::Null;
            o["currentTime"] = t.media ? QJsonValue(t.media->currentTime) : QJsonValue::Null;
            o["volume"] = t.media ? QJsonValue(t.media->volume) : QJsonValue::Null;
            if (!t.clicks.isEmpty()) o["clicks"] = QJsonArray::fromStringList(t.clicks);
            tabs.append(o);
        }
    }
    QJsonObject o;
    o["javaScript"] = browser.javaScript();
    o["unresponsive"] = browser.unresponsive();
    o["tabs"] = tabs;
    return o;
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // `scenario` is the context of the connection below, so Qt drops the connection when the
    // scenario is destroyed. The host is only referenced and has to outlive it.
    RunningApplications& running = static_cast<Host&>(host).runningApplications();
    // A browser that quits takes its windows with it.
    QObject::connect(&running, &RunningApplications::applicationTerminated, &scenario,
                     [&host](const QString& bundleID) {
                         // Every application that ends arrives here, so the id is looked up among
                         // the known browsers before one is asked for and cleared.
                         if (SimAppleScript* scripts = scriptsOf(host))
                             if (scripts->browserIDs().contains(bundleID)) scripts->browser(bundleID).clear();
                     });
    scenario.addStateSection([&host, &running](QJsonObject& line) {
        SimAppleScript* scripts = scriptsOf(host);
        if (!scripts) return;
        QJsonObject browsers;
        for (const QString& id : scripts->browserIDs())
            if (running.isRunning(id)) browsers[id] = describe(scripts->browser(id));
        // toObject() gives a copy, so the section is read, extended and written back. Starting
        // from what is there keeps the "media" keys that others have added to the line.
        QJsonObject media = line["media"].toObject();
        media["browsers"] = browsers;
        line["media"] = media;
    });
    scenario.on("tab", [&scenario, &host](const QJsonObject& data) { tab(scenario, host, data); });
    scenario.on("closeTab", [&scenario, &host](const QJsonObject& data) { closeTab(scenario, host, data); });
    scenario.on("browser", [&scenario, &host](const QJsonObject& data) { browserSettings(scenario, host, data); });
    scenario.on("audioProcesses",
                [&scenario, &host](const QJsonObject& data) { audioProcesses(scenario, host, data); });
}

}  // namespace BrowserScenarioEvents
