/*
 * Plays scenario events for level keys, event taps, Accessibility settings, login items,
 * brightness, audio output and the clipboard onto the host. Each callback that bind registers
 * checks its JSON fields and then either calls the host's own parts directly or first asks whether
 * the service is simulated in this run. Key events go into the host's event taps, and the effects
 * are read back by describe, which adds volume, mute, brightness and tap counts to the state
 * lines. The callbacks keep references to the player and the host, which must outlive them.
 */
#include "platform/scenario/KeysScenarioEvents.h"

#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

#include <QJsonArray>

#include <optional>

namespace KeysScenarioEvents {

namespace {

constexpr int kAuxControlButtons = 8;
// The key's state as it stands in bits 8 to 15 of an event's data1.
constexpr qint64 kKeyDown = 0xA;
constexpr qint64 kKeyUp = 0xB;

// The codes go into data1 from bit 16 up. Volume up is 0, a valid code, so keyCode signals an
// unknown name with an empty optional and not with a zero.
const std::pair<const char*, int> kKeyCodes[] = {
    {"volumeUp", 0}, {"volumeDown", 1}, {"brightnessUp", 2}, {"brightnessDown", 3}, {"mute", 7},
};

std::optional<int> keyCode(const QString& name) {
    for (const auto& [text, code] : kKeyCodes)
        if (name == QLatin1StringView(text)) return code;
    return std::nullopt;
}

// The display whose brightness the keys change: the built-in one, else the first.
std::optional<quint32> brightnessDisplay(const ScriptedHost& host) {
    const QList<ScreenInfo> displays = host.screens().all();
    for (const auto& display : displays)
        if (display.isBuiltIn) return display.displayID;
    if (displays.isEmpty()) return std::nullopt;
    return displays.front().displayID;
}

// Builds one event from either of two forms. When "key" is present the raw fields are ignored,
// even if they are given as well.
void key(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    SystemEvent event;
    if (data.contains("key")) {
        const auto code = keyCode(data["key"].toString());
        if (!code) return scenario.badField("key", "key", "volumeUp, volumeDown, brightnessUp, brightnessDown or mute");
        for (const char* flag : {"shift", "option", "up"})
            if (data.contains(flag) && !data[flag].isBool()) return scenario.badField("key", flag, "true or false");
        event.type = EventTaps::kSystemDefined;
        event.subtype = kAuxControlButtons;
        // Packs the code and the state the way the taps receive them: volumeDown pressed is 1 <<
        // 16 | 0xA << 8 = 0x10A00, and mute released is 7 << 16 | 0xB << 8 = 0x70B00. Without "up"
        // the event is a press.
        event.data1 = (qint64(*code) << 16) | ((data["up"].toBool() ? kKeyUp : kKeyDown) << 8);
    } else {
        // The raw form needs all three fields, since a missing one isn't a number. Negative values
        // are refused before the conversion to the unsigned type.
        for (const char* field : {"type", "subtype", "data1"})
            if (!data[field].isDouble() || data[field].toDouble() < 0)
                return scenario.badField("key", field, "a whole number from 0 (or \"key\" naming the key)");
        event.type = quint32(data["type"].toInteger());
        event.subtype = int(data["subtype"].toInteger());
        event.data1 = data["data1"].toInteger();
    }
    // Both forms take the modifiers; an absent one reads as false.
    event.shift = data["shift"].toBool();
    event.option = data["option"].toBool();
    host.eventTaps().deliver(event);
}

// The keys' taps by default; {"target": "clicks"} the lock screen's click watch.
void tapDisabled(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    // The default also stands in for a target of the wrong type, so a number would pass as "keys"
    // without the separate type test below.
    const QString target = data["target"].toString(QStringLiteral("keys"));
    if ((data.contains("target") && !data["target"].isString()) || (target != "keys" && target != "clicks"))
        return scenario.badField("tapDisabled", "target", "keys or clicks");
    const QString reason = data["reason"].toString();
    quint32 code = 0;
    if (reason == "timeout")
        code = EventTaps::kDisabledByTimeout;
    else if (reason == "userInput")
        code = EventTaps::kDisabledByUserInput;
    else
        return scenario.badField("tapDisabled", "reason", "timeout or userInput");
    // The click watch belongs to the pointer and not to the event taps, so each target is turned
    // off through its own object with the same code.
    if (target == "clicks") return host.pointer().disableClickWatch(code);
    host.eventTaps().disableAll(code);
}

void brightness(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (data.contains("functions") && !data["functions"].isBool())
        return scenario.badField("brightness", "functions", "true or false");
    // The -1 stands for an absent or non-numeric level. It is compared only when the field is
    // present, so leaving the level out isn't an error.
    const double level = data["level"].toDouble(-1);
    if (data.contains("level") && (!data["level"].isDouble() || level < 0 || level > 1))
        return scenario.badField("brightness", "level", "a number from 0 to 1");
    auto* brightness = host.simulated<SimDisplayBrightness>();
    if (!brightness) return scenario.report("scenario: \"brightness\" — this run uses the real backlight; skipped");
    if (data.contains("functions")) brightness->setInstalled(data["functions"].toBool());
    // An event with "functions" alone is complete here and needs no display.
    if (!data.contains("level")) return;
    const auto display = brightnessDisplay(host);
    // A level can only be set on a known display, so a scenario has to announce its screens before
    // this event.
    if (!display) return scenario.badField("brightness", "level", "a display to set it on (a \"screens\" event first)");
    brightness->setLevel(*display, float(level));
}

// Someone else (the desktop's own keys, another program) changes the default output's level.
void outputLevel(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (data.contains("volume") &&
        (!data["volume"].isDouble() || data["volume"].toDouble() < 0 || data["volume"].toDouble() > 1))
        return scenario.badField("outputLevel", "volume", "a number from 0 to 1");
    if (data.contains("muted") && !data["muted"].isBool())
        return scenario.badField("outputLevel", "muted", "true or false");
    // At least one of the two is required; an event that names neither would change nothing.
    if (!data.contains("volume") && !data.contains("muted"))
        return scenario.badField("outputLevel", "volume", "a volume, or \"muted\"");
    // Empty optionals mark what the event didn't name, so {"muted": true} asks for no particular
    // volume, which differs from asking for 0.
    const auto volume = data.contains("volume") ? std::optional(float(data["volume"].toDouble())) : std::nullopt;
    const auto muted = data.contains("muted") ? std::optional(data["muted"].toBool()) : std::nullopt;
    // A false result is reported as a missing default output, so the "audioOutput" event has to
    // come first.
    if (!host.audioHardware().changeOutputElsewhere(volume, muted))
        return scenario.badField("outputLevel", "volume", "a default output to change (an \"audioOutput\" first)");
}

// Text and types are independent: a missing or null text means a copy without text, whereas "" is
// an empty text, and missing types give an empty list.
void copy(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    auto* pasteboard = host.simulated<SimPasteboard>();
    if (!pasteboard) return scenario.report("scenario: \"copy\" — this run uses the real clipboard; skipped");
    if (data.contains("text") && !data["text"].isString() && !data["text"].isNull())
        return scenario.badField("copy", "text", "the text copied, or null for none");
    if (data.contains("types") && !data["types"].isArray())
        return scenario.badField("copy", "types", "a list of type names");
    QStringList types;
    // One entry that is empty or not a text refuses the whole event; the clipboard is touched only
    // after the loop has accepted them all.
    for (const auto& type : data["types"].toArray()) {
        if (!type.isString() || type.toString().isEmpty())
            return scenario.badField("copy", "types", "a list of type names");
        types.append(type.toString());
    }
    pasteboard->copy(data["text"].isString() ? std::optional(data["text"].toString()) : std::nullopt, types);
}

void describe(const ScriptedHost& host, QJsonObject& line) {
    const SimAudioHardware& audio = host.audioHardware();
    // Empty when there is no default output, and the device's volume and mute may each be empty on
    // their own. The tests below ask whether a value exists, so a volume of 0 or a mute of false
    // is written as such and not as null.
    const auto output = audio.device(audio.defaultOutputDevice());
    line["volume"] = output && output->volume ? QJsonValue(double(*output->volume)) : QJsonValue::Null;
    line["muted"] = output && output->muted ? QJsonValue(*output->muted) : QJsonValue::Null;
    const auto display = brightnessDisplay(host);
    const auto* brightness = host.simulated<SimDisplayBrightness>();
    // Null results from a missing display, a run without simulated brightness, or a display whose
    // level isn't known. Levels are kept as float, so 0.3 appears in the line as about
    // 0.3000000119; compare with a tolerance.
    const auto level = display && brightness ? brightness->level(*display) : std::nullopt;
    line["brightness"] = level ? QJsonValue(double(*level)) : QJsonValue::Null;
    line["keys"] = QJsonObject{{"swallowed", host.eventTaps().swallowed()}, {"passed", host.eventTaps().passed()}};
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    scenario.on("key", [&scenario, &host](const QJsonObject& data) { key(scenario, host, data); });
    scenario.on("tapDisabled", [&scenario, &host](const QJsonObject& data) { tapDisabled(scenario, host, data); });
    // Either field may come alone, but both are checked before the first is applied, so a bad
    // "postEvents" doesn't leave a new "trusted" behind.
    scenario.on("trust", [&scenario, &host](const QJsonObject& data) {
        if (!data.contains("trusted") && !data.contains("postEvents"))
            return scenario.badField("trust", "trusted", "true or false");
        for (const char* field : {"trusted", "postEvents"})
            if (data.contains(field) && !data[field].isBool())
                return scenario.badField("trust", field, "true or false");
        if (data.contains("trusted")) host.accessibility().setTrusted(data["trusted"].toBool());
        if (data.contains("postEvents")) host.accessibility().setCanPostEvents(data["postEvents"].toBool());
    });
    // The login-item service: whether the program is registered, and a
    // refusal's description for the changes that follow ("" accepts again).
    scenario.on("loginItems", [&scenario, &host](const QJsonObject& data) {
        if (!data.contains("registered") && !data.contains("fail"))
            return scenario.badField("loginItems", "registered", "true or false");
        if (data.contains("registered") && !data["registered"].isBool())
            return scenario.badField("loginItems", "registered", "true or false");
        // The length is counted in UTF-16 units, so a character outside the basic plane uses up
        // two of the 200.
        if (data.contains("fail") && (!data["fail"].isString() || data["fail"].toString().size() > 200))
            return scenario.badField("loginItems", "fail", "a description of at most 200 characters");
        auto* items = host.simulated<SimLoginItems>();
        if (!items)
            return scenario.report(
                QStringLiteral("scenario: \"loginItems\" plays only on the simulated login items — skipped"));
        if (data.contains("registered")) items->setRegistered(data["registered"].toBool());
        if (data.contains("fail")) items->setRefusal(data["fail"].toString());
    });
    scenario.on("reduceMotion", [&scenario, &host](const QJsonObject& data) {
        // A missing "on" isn't a Boolean either, so the field is required.
        if (!data["on"].isBool()) return scenario.badField("reduceMotion", "on", "true or false");
        host.accessibility().setReducesMotion(data["on"].toBool());
    });
    scenario.on("brightness", [&scenario, &host](const QJsonObject& data) { brightness(scenario, host, data); });
    scenario.on("outputLevel", [&scenario, &host](const QJsonObject& data) { outputLevel(scenario, host, data); });
    scenario.on("copy", [&scenario, &host](const QJsonObject& data) { copy(scenario, host, data); });
    // Registered without a condition: these parts are in the state lines from the start, whether
    // or not one of these events has played.
    scenario.addStateSection([&host](QJsonObject& line) { describe(host, line); });
}

}  // namespace KeysScenarioEvents
