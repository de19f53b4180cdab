/*
 * Turns the JSON of the desktop's face-unlock scenario events into calls on the host's simulated
 * services. bind registers one handler for each event; a handler checks the fields first, then
 * asks the host for the simulated service, and only then changes it, so a refused event leaves the
 * service as it was. The events that pass through bind's local helper also set a shared flag, and
 * the state section reads that flag to decide whether describe adds its parts to a line. The
 * registered callbacks hold references to the player and the host, so both must outlive them.
 */
#include "platform/scenario/FaceScenarioEvents.h"

#include "platform/UserDefaults.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

#include <QJsonArray>

#include <cmath>
#include <memory>
#include <numbers>

namespace FaceScenarioEvents {

namespace {

constexpr auto kFaces = "faces";
// More frames than a scenario could want are refused rather than kept.
constexpr qsizetype kMaxFrames = 10000;

// Whether a face event has played: only then do state lines carry its parts,
// so that runs without one keep their lines as they were.
struct Played {
    // Set before the handler runs and not cleared again, so even an event that is then refused or
    // skipped turns the state parts on.
    bool any = false;
};

// A field that is absent leaves its value alone, while an empty text is a value like another:
// {"full": ""} sets an empty full name and touches neither the short name nor the password.
void account(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    for (const char* field : {"short", "full", "password"})
        if (data.contains(field) && !data[field].isString()) return scenario.badField("account", field, "a text");
    // The lookup gives null when this run has no simulated directory. It comes after the field
    // checks, so a malformed event is reported as such on either kind of run.
    auto* directory = host.simulated<SimLocalDirectory>();
    if (!directory) return scenario.report("scenario: \"account\" — this run uses the real account; skipped");
    if (data.contains("short")) directory->setCurrentUser(data["short"].toString());
    if (data.contains("full")) directory->setFullName(data["full"].toString());
    if (data.contains("password")) directory->setPassword(data["password"].toString());
}

void loginWindow(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    static const std::pair<const char*, SimKeyEvents::Focus> kFocus[] = {
        {"field", SimKeyEvents::Focus::field},
        {"window", SimKeyEvents::Focus::window},
        {"app", SimKeyEvents::Focus::app},
        {"none", SimKeyEvents::Focus::none},
    };
    // Starts fresh for each event: whatever the event leaves out takes the struct's own default,
    // not what an earlier "loginWindow" set.
    SimKeyEvents::LoginWindow window;
    // A missing or non-text focus reads as an empty text, which matches no row of the table, so
    // the field is in effect required.
    const QString focus = data["focus"].toString();
    bool known = false;
    for (const auto& [name, value] : kFocus)
        if (focus == QLatin1StringView(name)) {
            window.focus = value;
            known = true;
        }
    if (!known) return scenario.badField("loginWindow", "focus", "field, window, app or none");
    if (data.contains("app") && !data["app"].isString() && !data["app"].isNull())
        return scenario.badField("loginWindow", "app", "a bundle identifier, or null for none");
    if (data.contains("subrole") && !data["subrole"].isString())
        return scenario.badField("loginWindow", "subrole", "a text");
    if (data.contains("focusOnNudge") && !data["focusOnNudge"].isBool())
        return scenario.badField("loginWindow", "focusOnNudge", "true or false");
    // Reads as 0 when absent. The check below refuses an explicit 0, so a 0 passed on means that
    // the event didn't name an ordinal.
    const double refuse = data["refuseEvent"].toDouble();
    // The range is tested before the conversion to int, because converting a double that int can't
    // hold is undefined. The last test catches fractions: 2.5 becomes 2, which differs, so it is
    // refused.
    if (data.contains("refuseEvent") &&
        (!data["refuseEvent"].isDouble() || refuse < 1 || refuse > 1e6 || refuse != double(int(refuse))))
        return scenario.badField("loginWindow", "refuseEvent", "a whole number from 1");
    // Three cases: absent keeps the struct's default, null clears the application, and a text
    // names it.
    if (data.contains("app"))
        window.app = data["app"].isString() ? std::optional(data["app"].toString()) : std::nullopt;
    if (data.contains("subrole")) window.subrole = data["subrole"].toString();
    window.focusOnNudge = data["focusOnNudge"].toBool();
    window.refuseEvent = int(refuse);
    auto* keys = host.simulated<SimKeyEvents>();
    if (!keys) return scenario.report("scenario: \"loginWindow\" — this desktop has no login window; skipped");
    keys->show(window);
}

// Both fields are optional and independent of each other; an event with neither changes nothing in
// the keychain.
void keychainDialog(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString answer = data["answer"].toString();
    // A non-text answer reads as an empty text and is refused here too, so the choice between
    // allow and deny below sees only those two words.
    if (data.contains("answer") && answer != "allow" && answer != "deny")
        return scenario.badField("keychainDialog", "answer", "allow or deny");
    if (data.contains("silent") && !data["silent"].isBool())
        return scenario.badField("keychainDialog", "silent", "true or false");
    auto* keychain = host.simulated<SimKeychain>();
    if (!keychain) return scenario.report("scenario: \"keychainDialog\" — this run uses its own keychain; skipped");
    if (data.contains("answer"))
        keychain->setDialogAnswer(answer == "allow" ? SimKeychain::Answer::allow : SimKeychain::Answer::deny);
    // The item is keyed by the user current at this moment, so an "account" event that changes the
    // short name belongs before this one. describe looks the item up by the same pair.
    if (data.contains("silent"))
        keychain->setReadableWithoutAsking({kUnlockService, host.localDirectory().currentUser()},
                                           data["silent"].toBool());
}

void touchID(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    static const std::pair<const char*, SimBiometrics::Answer> kAnswers[] = {
        {"ok", SimBiometrics::Answer::ok},
        {"fail", SimBiometrics::Answer::fail},
        {"none", SimBiometrics::Answer::none},
    };
    const QString answer = data["answer"].toString();
    // The service is looked up only once a word has matched; an unknown, missing or non-text
    // answer falls out of the loop to the report below.
    for (const auto& [name, value] : kAnswers) {
        if (answer != QLatin1StringView(name)) continue;
        auto* biometrics = host.simulated<SimBiometrics>();
        if (!biometrics) return scenario.report("scenario: \"touchID\" — this desktop answers for itself; skipped");
        return biometrics->setAnswer(value);
    }
    scenario.badField("touchID", "answer", "ok, fail or none");
}

// Field texts pass straight into the alerts' script and are never reported.
void alerts(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    if (!data["answers"].isArray()) return scenario.badField("alerts", "answers", "a list of {\"button\", \"field\"}");
    // Gathered in full before the first one is queued, so a bad entry late in the list doesn't
    // leave the earlier ones behind.
    QList<SimAlerts::Answer> answers;
    for (const auto& value : data["answers"].toArray()) {
        const QJsonObject answer = value.toObject();
        // An absent button means 0, the first. A button of the wrong type also reads as 0, which
        // is why the test below asks for its type separately.
        const double button = answer["button"].toDouble(0);
        if (!value.isObject() || (answer.contains("button") && !answer["button"].isDouble()) || button < 0 ||
            button > 16 || button != double(int(button)) || (answer.contains("field") && !answer["field"].isString()))
            return scenario.badField("alerts", "answers",
                                     "a list of {\"button\" (a whole number from 0), \"field\" (a text)}");
        answers.append({int(button), answer["field"].toString()});
    }
    auto* simulated = host.simulated<SimAlerts>();
    if (!simulated) return scenario.report("scenario: \"alerts\" — this run shows real alerts; skipped");
    for (auto& answer : answers) simulated->enqueue(std::move(answer));
}

// Returns nothing as soon as the list or one of its frames is bad. An empty list is valid and
// gives an empty vector, so callers must test the optional and not the size.
std::optional<std::vector<SimFaceLandmarker::Frame>> frames(ScenarioPlayer& scenario, const QJsonObject& data) {
    const QJsonArray list = data["frames"].toArray();
    if (!data["frames"].isArray() || list.size() > kMaxFrames) {
        scenario.badField(kFaces, "frames", QStringLiteral("a list of at most %1 frames").arg(kMaxFrames));
        return std::nullopt;
    }
    std::vector<SimFaceLandmarker::Frame> frames;
    for (const QJsonValue& value : list) {
        const QJsonObject item = value.toObject();
        SimFaceLandmarker::Frame frame;
        // The lambda below clears this by reference instead of leaving the loop, so several bad
        // fields in one frame are each reported before the frame ends the parsing.
        bool good = value.isObject();
        // A finite number within ±limit, or absent.
        const auto number = [&](const char* field, double limit) -> std::optional<double> {
            if (!item.contains(field)) return std::nullopt;
            // The finite test is needed beside the limit: a NaN compares false with everything, so
            // the limit alone would let it through.
            const double n = item[field].toDouble(std::nan(""));
            if (!item[field].isDouble() || !std::isfinite(n) || std::abs(n) > limit) {
                scenario.badField(kFaces, field, QStringLiteral("a number within ±%1").arg(limit));
                good = false;
                return std::nullopt;
            }
            return n;
        };
        // Negative counts become -1 rather than being truncated: -0.5 would otherwise turn into 0
        // and pass as a frame without faces. Positive fractions are cut, so 2.7 gives 2.
        if (const auto count = number("count", 100)) frame.count = *count >= 0 ? int(*count) : -1;
        if (frame.count < 0) {
            scenario.badField(kFaces, "count", "0 or more");
            good = false;
        }
        // Assigned directly, so an absent field leaves this empty; the fields set inside an if
        // keep the frame's default instead.
        frame.openness = number("openness", 100);
        // The scenario gives degrees and the frame holds radians: 90 becomes about 1.571.
        if (const auto yaw = number("yaw", 180)) frame.yaw = *yaw * std::numbers::pi / 180;
        if (const auto pitch = number("pitch", 180)) frame.pitch = *pitch * std::numbers::pi / 180;
        if (const auto quality = number("quality", 1)) frame.quality = float(*quality);
        // The limit of 1 keeps 1 − s² from going negative, so the identity vector's second part
        // stays a real number.
        frame.similarity = number("similarity", 1);
        // The Boolean form is tried first because number() would report it as a bad field. True
        // means one failure and false none; as a number, 3 means three, 2.9 is cut to 2 and
        // negatives count as 0.
        if (item["fail"].isBool()) {
            frame.failures = item["fail"].toBool() ? 1 : 0;
        } else if (const auto failures = number("fail", 100)) {
            frame.failures = std::max(0, int(*failures));
        }
        if (!good) return std::nullopt;
        frames.push_back(frame);
    }
    return frames;
}

void faces(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const auto script = frames(scenario, data);
    if (!script) return;
    auto* models = host.simulated<SimFaceModels>();
    if (!models) return scenario.report("scenario: \"faces\" — this desktop finds its own faces; skipped");
    models->landmarker().setFrames(std::move(*script));
}

// The login window's part appears only with simulated key events, while the unlock password's part
// is written on every call.
void describe(const ScriptedHost& host, QJsonObject& line) {
    if (const auto* keys = host.simulated<SimKeyEvents>()) {
        const SimKeyEvents::Counts& counts = keys->counts();
        QJsonArray units;
        for (const int n : counts.unitsPerPair) units.append(n);
        line["loginWindow"] = QJsonObject{{"keyPairs", counts.keyPairs},
                                          {"unitsPerPair", units},
                                          {"shifts", counts.shifts},
                                          {"returns", counts.returns},
                                          {"accepted", counts.accepted}};
    }
    // Whether the item exists is judged by its attributes, so the password itself isn't fetched
    // for a state line.
    const bool saved = host.keychain().attributes({kUnlockService, host.localDirectory().currentUser()}).has_value();
    // Read as face unlock reads it: anything but a Boolean true is false.
    const bool sealed = host.defaults().boolean(QStringLiteral("unlockPasswordSealed"), false);
    line["unlockPassword"] = QJsonObject{{"saved", saved}, {"sealed", sealed}};
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // Shared ownership, since the callbacks that use the flag live on after bind has returned.
    auto played = std::make_shared<Played>();
    const auto on = [&scenario, &host, played](const char* name,
                                               void (*handler)(ScenarioPlayer&, ScriptedHost&, const QJsonObject&)) {
        // The flag's pointer and the handler are captured by value because both are locals of bind
        // or of the helper and are gone when an event plays.
        scenario.on(name, [&scenario, &host, played, handler](const QJsonObject& data) {
            played->any = true;
            handler(scenario, host, data);
        });
    };
    on("account", account);
    on("loginWindow", loginWindow);
    on("keychainDialog", keychainDialog);
    on("alerts", alerts);
    on("touchID", touchID);
    // The faces alone add nothing to the state lines.
    scenario.on(kFaces, [&scenario, &host](const QJsonObject& data) { faces(scenario, host, data); });
    scenario.addStateSection([&host, played](QJsonObject& line) {
        if (played->any) describe(host, line);
    });
}

}  // namespace FaceScenarioEvents
