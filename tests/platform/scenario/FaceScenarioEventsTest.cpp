/*
 * Plays JSON scenario events into a simulated host and checks the login window, keychain, alerts,
 * biometrics and face models that those events script. Each test builds a HostScenario, calls
 * play, then drives the simulated parts directly and compares their answers. Problems in the
 * script gather in reports, while state events and writeState add JSON lines that states reads
 * back. Play can be called again on the same world, and the host keeps what earlier calls set.
 * Work queued on the simulated clock needs runPending before its result is read.
 */
#include "platform/Alerts.h"
#include "support/HostScenario.h"

#include <QJsonArray>

#include <numbers>

#include <gtest/gtest.h>

namespace {

// Names the keychain item that one test saves and then reads under different dialog settings; the
// account "sam" matches the current user that test sets.
const Keychain::Query kUnlock{"com.halvane.app.unlock", "sam"};

// Types `text` one character per event pair, then Return, as the unlocker does.
void type(SimKeyEvents& keys, const QString& text) {
    // The posts share one source, released only after the last Return event. The text travels in
    // the UTF-16 unit and not in the key code, so one key stands in for every character. A
    // character outside the basic plane would take two units and so two pairs.
    const KeyEvents::Source source = keys.makeSource();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        keys.post(source, KeyEvents::kKeyA, true, &unit, 1);
        keys.post(source, KeyEvents::kKeyA, false, &unit, 1);
    }
    // Return carries no text, hence the null pointer and zero length. The login window's counts
    // list it under returns and not under keyPairs.
    keys.post(source, KeyEvents::kReturn, true, nullptr, 0);
    keys.post(source, KeyEvents::kReturn, false, nullptr, 0);
    keys.releaseSource(source);
}

}  // namespace

TEST(FaceScenarioEvents, TheAccountAndLoginWindowLetTheRightPasswordInAndStateLinesCountOnly) {
    HostScenario w;
    w.play(R"(
        {"at": 0, "event": "state", "label": "before"},
        {"at": 1, "event": "account", "short": "sam", "full": "Sam Example", "password": "s3cret-pw"},
        {"at": 1, "event": "trust", "trusted": true, "postEvents": true},
        {"at": 1, "event": "lock"},
        {"at": 1, "event": "loginWindow", "focus": "field"},
        {"at": 2, "event": "state", "label": "shown"}
    )");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
    SimulatedHost& host = w.env.host();
    EXPECT_EQ(host.localDirectory().currentUser(), "sam");
    EXPECT_EQ(host.localDirectory().fullName(), "Sam Example");
    EXPECT_TRUE(host.accessibility().isTrusted() && host.accessibility().canPostEvents());

    type(host.keyEvents(), "wrong");
    // Lets due work run first, so a screen that is still locked means the wrong password was
    // turned down, not that it is still waiting to be looked at.
    w.env.clock().runPending();
    EXPECT_TRUE(host.screenLock().isLocked());
    type(host.keyEvents(), "s3cret-pw");
    w.env.clock().runPending();
    EXPECT_FALSE(host.screenLock().isLocked()) << "the right password unlocks";
    // Adds a third line to the two that the state events wrote, now that both attempts have been
    // typed.
    w.scenario.writeState();

    const QList<QJsonObject> states = w.states();
    ASSERT_EQ(states.size(), 3);
    EXPECT_FALSE(states[0].contains("loginWindow")) << "lines stay as they were until a face event plays";
    EXPECT_FALSE(states[0].contains("unlockPassword"));
    EXPECT_EQ(states[1]["unlockPassword"].toObject(), (QJsonObject{{"saved", false}, {"sealed", false}}));
    // "wrong" gives 5 pairs and "s3cret-pw" gives 9, so keyPairs is 14 with one unit in each. Both
    // attempts end in Return but only the second matches, which makes returns 2 and accepted 1.
    // The refused attempt stays in the totals.
    EXPECT_EQ(states[2]["loginWindow"].toObject(),
              (QJsonObject{{"keyPairs", 14},
                           {"unitsPerPair", QJsonArray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                           {"shifts", 0},
                           {"returns", 2},
                           {"accepted", 1}}));
    // Searches the raw file and not just the parsed fields checked above, so the password would be
    // found wherever it stood.
    QFile file(w.env.home() + "/out/state.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret")) << "counts, never characters";
}

TEST(FaceScenarioEvents, TheLoginWindowsFocusAndRefusalsAreScripted) {
    HostScenario w;
    w.play(R"(
        {"at": 0, "event": "loginWindow", "focus": "app", "app": "com.apple.Safari", "subrole": "AXTextField"}
    )");
    SimKeyEvents& keys = w.env.host().keyEvents();
    auto focus = w.env.host().accessibility().focusedElement();
    // An assertion and not an expectation, since the lines below dereference the optional.
    ASSERT_TRUE(focus.element.has_value());
    EXPECT_EQ(focus.element->bundleID, "com.apple.Safari");
    EXPECT_EQ(focus.element->subrole, "AXTextField");

    // refuseEvent counts from 1: the first Shift event is made and the second isn't. The press
    // alone acts as the nudge, so the focus moves from the window to the secure field although the
    // release failed.
    w.play(R"({"at": 0, "event": "loginWindow", "focus": "window", "focusOnNudge": true, "refuseEvent": 2})");
    const KeyEvents::Source source = keys.makeSource();
    EXPECT_TRUE(keys.post(source, KeyEvents::kShift, true, nullptr, 0));
    EXPECT_FALSE(keys.post(source, KeyEvents::kShift, false, nullptr, 0)) << "the second event can't be made";
    EXPECT_EQ(w.env.host().accessibility().focusedElement().element->subrole, "AXSecureTextField")
        << "the nudge put the focus on the field";
    // One press and one refused release count as one shift.
    EXPECT_EQ(keys.counts().shifts, 1);

    // A null "app" is accepted and leaves a focused element without a bundle id, whereas "none"
    // below leaves an error in place of an element.
    w.play(R"({"at": 0, "event": "loginWindow", "focus": "app", "app": null})");
    EXPECT_EQ(w.env.host().accessibility().focusedElement().element->bundleID, std::nullopt);
    w.play(R"({"at": 0, "event": "loginWindow", "focus": "none"})");
    EXPECT_EQ(w.env.host().accessibility().focusedElement().error, Accessibility::kErrorNoValue);
}

TEST(FaceScenarioEvents, TheKeychainsDialogAndTheAlertsAnswerFromTheScript) {
    HostScenario w;
    SimulatedHost& host = w.env.host();
    host.localDirectory().setCurrentUser("sam");
    ASSERT_TRUE(host.keychain().save(kUnlock, "L", Secret::fromText("pw"), std::nullopt));
    w.play(R"(
        {"at": 0, "event": "keychainDialog", "answer": "deny", "silent": false},
        {"at": 0, "event": "alerts", "answers": [{"button": 1}, {"button": 0, "field": "typed text"}]}
    )");
    EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
    // With the flag false the read comes back empty without asking; with it true the dialog is
    // shown and the scripted denial gives nothing either. The dialog count of 1 is what tells the
    // two empty results apart.
    EXPECT_EQ(host.keychain().read(kUnlock, false), std::nullopt);
    EXPECT_EQ(host.keychain().read(kUnlock, true), std::nullopt);
    EXPECT_EQ(host.keychain().dialogs(), 1);
    w.play(R"({"at": 0, "event": "keychainDialog", "answer": "allow"})");
    EXPECT_TRUE(host.keychain().read(kUnlock, true).has_value());
    // Silent access lets a read with the flag false succeed, the same call that came back empty
    // above while silent was false.
    w.play(R"({"at": 0, "event": "keychainDialog", "silent": true})");
    EXPECT_TRUE(host.keychain().read(kUnlock, false).has_value());

    // Alerts use up the scripted answers in order: the first takes button 1, the second takes
    // button 0 and also fills the field passed to it.
    EXPECT_EQ(host.alerts().run(Alert{"first", "", {"A", "B"}, false, {}, {}}), 1);
    SecureField field("placeholder", QSizeF(100, 20));
    EXPECT_EQ(host.alerts().run(Alert{"second", "", {"A", "B"}, true, {}, {}}, &field), 0);
    EXPECT_TRUE(field.take().sameAs(Secret::fromText("typed text")));
}

TEST(FaceScenarioEvents, BadFieldsAreReportedAndSkipped) {
    HostScenario w;
    w.play(R"(
        {"at": 0, "event": "account", "password": 5},
        {"at": 0, "event": "loginWindow", "focus": "desk"},
        {"at": 0, "event": "loginWindow", "focus": "field", "refuseEvent": 0},
        {"at": 0, "event": "loginWindow", "focus": "app", "app": 3},
        {"at": 0, "event": "keychainDialog", "answer": "maybe"},
        {"at": 0, "event": "alerts", "answers": [{"button": -1}]},
        {"at": 0, "event": "alerts"},
        {"at": 0, "event": "trust", "postEvents": "yes"}
    )");
    // Eight events give eight reports but only seven distinct wordings, because the negative
    // button and the missing list both come under "alerts" needs "answers".
    ASSERT_EQ(w.reports.size(), 8) << w.reports.join('\n').toStdString();
    for (const char* expected :
         {"\"account\" needs \"password\"", "\"loginWindow\" needs \"focus\"", "\"loginWindow\" needs \"refuseEvent\"",
          "\"loginWindow\" needs \"app\"", "\"keychainDialog\" needs \"answer\"", "\"alerts\" needs \"answers\"",
          "\"trust\" needs \"postEvents\""})
        EXPECT_TRUE(w.reports.join('\n').contains(expected)) << expected;
    // One refused event had a valid focus of "field" beside its bad refuseEvent, yet the focus is
    // still none: a bad field drops the whole event and not just itself.
    EXPECT_EQ(w.env.host().keyEvents().window().focus, SimKeyEvents::Focus::none);
    EXPECT_FALSE(w.env.host().accessibility().canPostEvents());
}

TEST(FaceScenarioEvents, TouchIDAnswersTheNextConfirmations) {
    const struct {
        const char* answer;
        std::optional<bool> reply;  // none: still open
    } cases[] = {{"ok", true}, {"fail", false}, {"none", std::nullopt}};
    for (const auto& c : cases) {
        // A fresh world for each case keeps recorded calls and open questions from carrying over,
        // so the same two-entry call list fits all three.
        HostScenario w;
        SimBiometrics& biometrics = w.env.host().biometrics();
        w.play(QStringLiteral(R"({"at": 0, "event": "touchID", "answer": "%1"})").arg(c.answer).toUtf8());
        EXPECT_TRUE(w.reports.isEmpty()) << w.reports.join('\n').toStdString();
        const auto context = biometrics.makeContext();
        std::optional<bool> reply;
        // The callback writes to reply by reference. It starts empty so that a question still open
        // can be told from one answered with false.
        context->evaluate("confirm it's you", [&reply](bool ok) { reply = ok; });
        w.env.clock().runPending();
        EXPECT_EQ(reply, c.reply) << c.answer;
        context->invalidate();
        w.env.clock().runPending();
        // Invalidating doesn't change an answer already given: "ok" stays true and "fail" stays
        // false. Only "none" goes from empty to false, which is what value_or(false) expresses.
        EXPECT_EQ(reply, c.reply.value_or(false)) << c.answer << ": withdrawn, an open question fails";
        EXPECT_EQ(biometrics.pending(), 0);
        EXPECT_EQ(biometrics.calls(), (QStringList{"evaluate confirm it's you", "invalidate"}));
    }
    HostScenario w;
    w.play(R"({"at": 0, "event": "touchID", "answer": "maybe"})");
    EXPECT_TRUE(w.reports.join('\n').contains("\"touchID\" needs \"answer\"")) << w.reports.join('\n').toStdString();
}

TEST(FaceScenarioEvents, FacesScriptTheLandmarkerFrameByFrameAndWhoTheFaceIsAndRefuseBadFields) {
    HostScenario w;
    // The three bad events come after the good one and must leave its frames in place, since the
    // detections below still follow them.
    w.play(R"(
        {"at": 0, "event": "faces", "frames": [{"count": 2}, {"openness": 0.3, "yaw": 20, "pitch": -5,
         "quality": 0.6, "fail": true, "similarity": 0.8}, {"count": 0}]},
        {"at": 1, "event": "faces", "frames": [{"yaw": "left"}]},
        {"at": 1, "event": "faces", "frames": [{"count": -1}]},
        {"at": 1, "event": "faces", "frames": {}},
        {"at": 2, "event": "state", "label": "after"}
    )");
    EXPECT_EQ(w.reports.size(), 3) << w.reports.join("\n").toStdString();
    for (const auto& report : w.reports) EXPECT_TRUE(report.startsWith(R"(scenario: "faces" needs)"));
    ASSERT_EQ(w.states().size(), 1);
    EXPECT_FALSE(w.states().front().contains("loginWindow")) << "faces add nothing to the state lines";

    SimFaceModels& models = w.env.host().faceModels();
    const std::shared_ptr<FaceLandmarker> landmarker = models.makeLandmarker();
    const auto model = models.loadEmbeddingModel(EmbeddingModel::Units::all, nullptr);
    ASSERT_TRUE(model);
    const FrameBuffer frame;
    // Detection calls step through the script: two faces, the failure, the second frame's face,
    // then none. The failure doesn't use up its frame, so the call after it still returns that
    // frame's face. A frame without "count" has one face.
    EXPECT_EQ(landmarker->detect(frame, false).faces.size(), 2u);
    EXPECT_TRUE(landmarker->detect(frame, false).failure) << "the scripted failure";
    const auto found = landmarker->detect(frame, true);
    ASSERT_EQ(found.faces.size(), 1u);
    const DetectedFace& face = found.faces.front();
    // Scripted angles are in degrees and detected ones in radians, so they are converted back and
    // compared with a tolerance for rounding. A missing angle would read as 0 and miss both
    // targets.
    EXPECT_NEAR(face.yaw.value_or(0) * 180 / std::numbers::pi, 20, 1e-4);
    EXPECT_NEAR(face.pitch.value_or(0) * 180 / std::numbers::pi, -5, 1e-4);
    EXPECT_EQ(landmarker->quality(frame, face), 0.6f);
    // The input is empty, so the values come from the script. The similarity 0.8 is the first
    // component, and 0.8² + 0.6² = 1, so the vector has unit length and its cosine with (1, 0) is
    // 0.8.
    EXPECT_EQ(model->predict({}).values, (std::vector<float>{0.8f, 0.6f})) << "the face the frame names";
    EXPECT_TRUE(landmarker->detect(frame, false).faces.empty());
    EXPECT_TRUE(landmarker->detect(frame, false).faces.empty()) << "the last frame stays";
}
