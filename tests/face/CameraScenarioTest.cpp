/*
 * Plays JSON scenarios against the simulated camera. The first test follows pictures from files on
 * disk through Camera to the frame handler and checks pixels, recorded state, log and reports. The
 * second checks how a scenario asks for its kind of face analysis, both during a run and when the
 * file is read on its own. Frames are handled on the camera's queue, so the test waits for that
 * queue to be idle before it reads what the handler collected.
 */
#include "face/Camera.h"
#include "platform/scenario/CameraScenarioEvents.h"
#include "support/HostScenario.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>

#include <mutex>

#include <gtest/gtest.h>

TEST(CameraScenario, ScriptedCameraAndPicturesReachTheFrameHandler) {
    HostScenario w;
    for (const auto& [name, colour] :
         {std::pair{"red.png", QColor(255, 0, 0)}, std::pair{"teal.png", QColor(0, 128, 128)}}) {
        // Pictures of another shape are scaled and cropped to the camera's 640×480.
        QImage picture(800, 800, QImage::Format_RGB32);
        picture.fill(colour);
        // Saved in the test's home, from where the scenario names the pictures without a path.
        ASSERT_TRUE(picture.save(w.env.home() + "/" + name));
    }
    Camera camera(w.env.host().form<SimCameraHost>(), w.env.clock());
    std::mutex seenMutex;
    QList<QByteArray> firstPixels;
    camera.setOnFrame([&](const FrameBuffer& frame) {
        // The handler runs on the camera's queue while the list belongs to the test, so both sides
        // take this lock.
        std::lock_guard lock(seenMutex);
        firstPixels.append(frame.bytes.left(4));
        // Four bytes for each pixel and no padding at the row ends: 640 × 480 × 4 is 1228800.
        EXPECT_EQ(frame.width * frame.height * 4, frame.bytes.size());
    });
    // The scan controller's start, as a test step: on the camera's queue, waited for.
    w.scenario.on("startCamera", [&camera](const QJsonObject&) {
        camera.start(Camera::Source::builtIn);
        camera.waitUntilIdle();
    });
    // The frames that arrived so far are handled before the clock moves on.
    w.scenario.on("cameraIdle", [&camera](const QJsonObject&) { camera.waitUntilIdle(); });
    // The camera starts at 1 and its first frame is due 0.4 s later, at 1.4. The cameraIdle step
    // at 1.5 has it handled before the clock goes on to 3. The three events at 4 are all faulty on
    // purpose and must not stop the run.
    w.play(R"(
        {"at": 0, "event": "state", "label": "before"},
        {"at": 0, "event": "camera", "devices": [{"id": "cam", "name": "Desk Camera", "type": "builtIn",
         "formats": [{"id": "vga", "centerStage": false}, {"id": "wide", "centerStage": true}], "active": 0}]},
        {"at": 0, "event": "frames", "images": ["red.png", "teal.png"], "fps": 5, "firstAfter": 0.4, "loop": true},
        {"at": 1, "event": "startCamera"},
        {"at": 1.5, "event": "cameraIdle"},
        {"at": 3, "event": "state", "label": "running"},
        {"at": 4, "event": "frames", "images": ["missing.png"]},
        {"at": 4, "event": "camera", "permission": "maybe"},
        {"at": 4, "event": "frames", "fps": 0}
    )");
    camera.waitUntilIdle();
    const auto lines = w.states();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].contains("camera")) << "no camera part before a camera event";
    // The format and its centerStage value follow from "active": 0, which picks the first entry of
    // the list.
    EXPECT_EQ(
        lines[1]["camera"].toObject(),
        (QJsonObject{
            {"running", true}, {"device", "Desk Camera"}, {"format", "vga"}, {"centerStage", false}, {"prompts", 0}}));
    EXPECT_EQ(w.env.logMessages().filter("  camera: "),
              (QStringList{"  camera: Desk Camera", "  camera: first frame after 0.4 s (640x480)"}));
    std::lock_guard lock(seenMutex);
    ASSERT_FALSE(firstPixels.isEmpty());
    // The length is given because the bytes start with zeros, which would otherwise end the string
    // at once.
    EXPECT_EQ(firstPixels[0], QByteArray("\x00\x00\xff\xff", 4)) << "red, in BGRA order";
    // One report for each bad event at 4: the missing picture, the unknown permission and the
    // frames without images.
    EXPECT_EQ(w.reports.size(), 3) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.reports.filter("\"frames\" needs \"images\"").size() == 1) << w.reports.join('\n').toStdString();
}

// The program reads the analysis a scenario's camera asks for before it makes
// its host; a run whose host made the other kind, or a choice it doesn't
// know, is reported.
TEST(CameraScenario, TheDesktopsAnalysisIsReadFromTheFileBeforeTheRunAndReportedWhenTooLate) {
    HostScenario w;
    w.play(R"(
        {"at": 0, "event": "camera", "analysis": "desktop"},
        {"at": 0, "event": "camera", "analysis": "scripted"},
        {"at": 0, "event": "camera", "analysis": "dlib"}
    )");
    const std::string reports = w.reports.join('\n').toStdString();
    // Three events but two reports: "scripted" matches this run's host and passes silently.
    ASSERT_EQ(w.reports.size(), 2) << reports;
    EXPECT_TRUE(w.reports[0].contains("this run's faces are scripted")) << reports;
    EXPECT_TRUE(w.reports[1].contains("\"analysis\"") && w.reports[1].contains("desktop or scripted")) << reports;
    // The file asks for the desktop's analysis even though the run above could not grant it; only
    // the text counts here.
    EXPECT_TRUE(CameraScenarioEvents::analysesOnDesktop(w.env.home() + "/scenario.json"));

    const auto asks = [&w](const QByteArray& text) {
        QFile file(w.env.home() + "/other.json");
        // Truncate removes the previous call's text, so a shorter scenario leaves no remains
        // behind it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // Closed before it is read again, so that the written bytes have left the buffer.
        file.close();
        return CameraScenarioEvents::analysesOnDesktop(file.fileName());
    };
    // The request counts wherever it stands in time, here at 3 s and not at the start.
    EXPECT_TRUE(asks(R"({"launch": [], "events": [{"at": 3, "event": "camera", "analysis": "desktop"}]})"));
    EXPECT_FALSE(asks(R"({"events": [{"at": 0, "event": "camera", "analysis": "scripted"}]})"));
    EXPECT_FALSE(asks(R"({"events": [{"at": 0, "event": "frames", "analysis": "desktop"}]})")) << "not the camera's";
    EXPECT_FALSE(asks(R"({"events": [{"at": 0, "event": "camera", "analysis": "desktop"})")) << "not JSON";
    // A file that does not exist counts as not asking, just like one that cannot be parsed.
    EXPECT_FALSE(CameraScenarioEvents::analysesOnDesktop(w.env.home() + "/none.json"));
}
