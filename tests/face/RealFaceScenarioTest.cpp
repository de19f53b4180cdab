#include "face/vision/FaceAnalyzer.h"
#include "face/vision/FaceEmbedder.h"
#include "platform/desktop/DesktopFaceModels.h"
#include "support/PhotoFrames.h"
#include "support/ScenarioRun.h"
#include "support/TestHost.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The face model the program loads: the one the build made, beside it.
QString shippedModel() {
    return QFileInfo(qEnvironmentVariable("BRIMVALE_BINARY")).absolutePath() + "/resources/SFace.onnx";
}

// Photographs drawn as wide as this show a face of about 200 px, which the
// landmarker finds in its quicker half-size search.
constexpr double kWidth = 280;

// The identity vectors of `frames` as the program makes them from a camera
// frame: this desktop's landmarker and the shipped model, through the
// program's own analyzer and embedder. Every frame must be good enough to be
// kept at set-up.
QJsonArray enrolment(const QList<QImage>& frames) {
    DesktopFaceModels models({shippedModel(), std::nullopt, QStringLiteral(BRIMVALE_FACE_STACK)});
    FaceEmbedder embedder(models, [] { return 0.0; });
    FaceAnalyzer analyzer(
        models, [&embedder](const FaceLandmarks& face, const FrameBuffer& f) { return embedder.embedding(face, f); });
    QJsonArray embeddings;
    for (const QImage& frame : frames) {
        const FrameAnalysis analysis = analyzer.analyze(PhotoFrames::buffer(frame), true);
        EXPECT_EQ(analysis.faceCount, 1);
        EXPECT_GE(analysis.quality.value_or(-1), 0.28f) << "the set-up's bar for a face straight ahead";
        if (!analysis.embedding) continue;
        QJsonArray values;
        for (const float v : *analysis.embedding) values.append(double(v));
        embeddings.append(values);
    }
    return embeddings;
}

// Saves `frames` in `home` as the pictures the scenario's camera shows; their names.
QJsonArray saved(const QString& home, const QString& prefix, const QList<QImage>& frames) {
    QJsonArray names;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QString name = QStringLiteral("%1-%2.png").arg(prefix).arg(i);
        EXPECT_TRUE(frames[i].save(home + "/" + name));
        names.append(name);
    }
    return names;
}

// The similarities the scan logged, scan by scan ("scan start" begins one).
QList<QList<double>> similaritiesByScan(const QStringList& log) {
    QList<QList<double>> scans;
    static const QRegularExpression frame(QStringLiteral("  frame similarity=(-?[0-9.]+) "));
    for (const QString& line : log) {
        if (line.contains(QLatin1String("scan start"))) scans.append(QList<double>());
        const auto match = frame.match(line);
        if (match.hasMatch() && !scans.isEmpty()) scans.last().append(match.captured(1).toDouble());
    }
    return scans;
}

}  // namespace

// Real faces end to end: a man enrolled from three of his photographs (his
// vectors made as the program makes them), then the program's camera shows
// one of those photographs shifted, scaled, turned, lit differently and
// mirrored, and its own landmarker and face model find him at the strong bar
// in every frame and type the password; shown two other men, it finds
// neither at the match bar and leaves the session locked.
TEST(RealFaceScenario, TheEnrolledManUnlocksThroughEveryChangeAndOtherMenNever) {
    if (!QFileInfo::exists(shippedModel()))
        GTEST_SKIP() << "no face model was built at " << shippedModel().toStdString()
                     << " (npm or the network was missing when the build was configured)";
    if (const QString why = PhotoFrames::missing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    TestHost env;
    const QStringList salley = PhotoFrames::photosOf("John_Salley");
    const QStringList savage = PhotoFrames::photosOf("John_Savage");
    const QStringList schneider = PhotoFrames::photosOf("John_Schneider");
    ASSERT_GE(salley.size(), 3);
    ASSERT_GE(savage.size(), 3);
    ASSERT_GE(schneider.size(), 3);

    const QJsonArray enrolled = enrolment({PhotoFrames::frame(salley[0], kWidth), PhotoFrames::frame(salley[1], kWidth),
                                           PhotoFrames::frame(salley[2], kWidth)});
    ASSERT_EQ(enrolled.size(), 3);

    using Change = PhotoFrames::Change;
    // Two scans of five frames each, every change a frame of its own and
    // shown once: a frame the scan could not score would leave it short.
    const QList<Change> first{{.dx = 8, .dy = -6}, {.scale = 0.9}, {.turn = -10}, {.gain = 0.7}, {.mirror = true}};
    const QList<Change> second{{.dx = -8, .dy = 6}, {.scale = 1.1}, {.turn = 10}, {.gain = 1.3}, {.dx = 4, .turn = 5}};
    QList<QImage> firstFrames;
    QList<QImage> secondFrames;
    for (const Change& change : first) firstFrames.append(PhotoFrames::frame(salley[0], kWidth, change));
    for (const Change& change : second) secondFrames.append(PhotoFrames::frame(salley[0], kWidth, change));
    QList<QImage> strangers;
    for (const QStringList* man : {&savage, &schneider})
        for (int i = 0; i < 3; ++i) strangers.append(PhotoFrames::frame((*man)[i], kWidth));

    QJsonObject scenario;
    const auto event = [](double at, const char* name, QJsonObject fields) {
        fields["at"] = at;
        fields["event"] = QString::fromLatin1(name);
        return fields;
    };
    scenario["events"] = QJsonArray{
        event(0, "screens",
              {{"screens", QJsonArray{QJsonObject{{"id", 1},
                                                  {"name", "Built-in Display"},
                                                  {"builtIn", true},
                                                  {"frame", QJsonArray{0, 0, 1512, 982}},
                                                  {"safeAreaTop", 32}}}}}),
        event(0, "account", {{"short", "sam"}, {"full", "Sam Example"}, {"password", "correct horse"}}),
        event(0, "camera", {{"analysis", "desktop"}}),
        event(0.1, "trust", {{"trusted", true}, {"postEvents", true}}),
        event(0.2, "alerts",
              {{"answers",
                QJsonArray{QJsonObject{{"button", 0}, {"field", "correct horse"}}, QJsonObject{{"button", 0}}}}}),
        event(0.3, "hook", {{"name", "setUnlockPassword"}}),
        // A photograph cannot blink.
        event(0.5, "defaults", {{"key", "faceRequireBlink"}, {"value", false}}),
        event(1, "enrolledFace", {{"embeddings", enrolled}}),
        event(1.3, "loginWindow", {{"focus", "window"}, {"focusOnNudge", true}}),
        event(1.4, "frames", {{"images", saved(env.home(), "first", firstFrames)}, {"fps", 2}, {"loop", false}}),
        event(1.5, "lock", {}),
        event(2, "wake", {}),
        event(9, "state", {{"label", "first"}}),
        event(9.4, "frames", {{"images", saved(env.home(), "second", secondFrames)}, {"fps", 2}, {"loop", false}}),
        event(9.5, "lock", {}),
        event(10, "wake", {}),
        event(17, "state", {{"label", "second"}}),
        event(17.4, "frames", {{"images", saved(env.home(), "strangers", strangers)}, {"fps", 2}, {"loop", true}}),
        event(17.5, "lock", {}),
        event(18, "wake", {}),
        event(26, "state", {{"label", "strangers"}}),
    };
    const ScenarioRun run = ScenarioRun::start(env.home(), QJsonDocument(scenario).toJson());
    EXPECT_FALSE(run.errors.contains("scenario:")) << run.errors.toStdString();
    const QMap<QString, QJsonObject> states = run.byLabel();
    ASSERT_EQ(states.size(), 3) << run.errors.toStdString();
    const QStringList log = run.log.filter(QRegularExpression(" (scan|face unlock|enrolledFace|  frame|embedder)"));
    const std::string shown = log.join('\n').toStdString();
    EXPECT_EQ(log.filter("enrolledFace: saved").size(), 1) << shown;
    EXPECT_TRUE(log.filter("embedder: no embedding").isEmpty()) << shown;

    const QList<QList<double>> scans = similaritiesByScan(log);
    ASSERT_EQ(scans.size(), 3) << shown;
    for (int i = 0; i < 2; ++i) {
        // Each change once, every one at the strong bar: the scan accepts at the fifth.
        EXPECT_EQ(scans[i].size(), 5) << shown;
        for (const double s : scans[i]) EXPECT_GE(s, 0.7) << "scan " << i << "\n" << shown;
    }
    EXPECT_EQ(log.filter("face unlock: password typed").size(), 2) << shown;
    for (const char* label : {"first", "second"}) {
        EXPECT_FALSE(states[label]["model"].toObject()["isLocked"].toBool()) << label << ": unlocked";
    }
    EXPECT_EQ(states["second"]["loginWindow"].toObject()["accepted"], 2);

    // The strangers: every frame of the scan below the match bar, until it gives up.
    EXPECT_GE(scans[2].size(), 5) << shown;
    for (const double s : scans[2]) EXPECT_LT(s, 0.6) << shown;
    EXPECT_EQ(log.filter("scan end: REJECTED (Try again or use Touch ID)").size(), 1) << shown;
    const QJsonObject strangersState = states["strangers"];
    EXPECT_TRUE(strangersState["model"].toObject()["isLocked"].toBool()) << "still locked";
    EXPECT_EQ(strangersState["loginWindow"].toObject()["accepted"], 2) << "nothing more typed";
}
