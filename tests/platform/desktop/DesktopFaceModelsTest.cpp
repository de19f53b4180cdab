/*
 * Checks that problems with the face models, their module or the camera come back to the caller as
 * results and texts, with nothing logged on the way. Loading an embedding model gives null and a
 * reason when it fails, but null and no text when there is no model file. A landmarker is handed
 * out even if it can't work, and then gives its reason with each detection.
 */
#include "platform/desktop/DesktopFaceModels.h"
#include "platform/desktop/V4l2CameraHost.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The macro has to be a string literal, since the "/" is joined to it at compile time.
QString modelFile(const char* name) { return QStringLiteral(BRIMVALE_FACE_MODELS "/") + name; }

const QString kModule = QStringLiteral(BRIMVALE_FACE_STACK);

// The loader is a local and is gone on return, so the model handed back has to work without it.
// The empty second field leaves out the predictor, which the embedding model doesn't need.
std::shared_ptr<EmbeddingModel> load(const QString& path, QString* error) {
    DesktopFaceModels models({path, std::nullopt, kModule});
    return models.loadEmbeddingModel(EmbeddingModel::Units::cpuOnly, error);
}

// Filled to kInputSize, because predict() answers "failed" to an input that is too short.
const std::vector<float> kInput(EmbeddingModel::kInputSize, 100.0f);

}  // namespace

TEST(DesktopFaceModels, TheTinyModelPredictsAndAWrongOneSaysWhatIsWrong) {
    TestHost env;
    QString error;
    const auto tiny = load(modelFile("tiny.onnx"), &error);
    ASSERT_TRUE(tiny) << error.toStdString();
    const auto answer = tiny->predict(kInput);
    EXPECT_EQ(answer.status, EmbeddingModel::Prediction::Status::ok);
    EXPECT_EQ(answer.values.size(), 8u);
    EXPECT_EQ(tiny->predict({1, 2, 3}).status, EmbeddingModel::Prediction::Status::failed) << "an input too short";

    // Loading doesn't notice the wrong output; it shows only in predict(), with a status of its
    // own.
    const auto wrong = load(modelFile("wrong-output.onnx"), &error);
    ASSERT_TRUE(wrong) << "it loads";
    EXPECT_EQ(wrong->predict(kInput).status, EmbeddingModel::Prediction::Status::noOutput);

    // Cleared so that the text checked next can come only from this load.
    error.clear();
    EXPECT_FALSE(load(modelFile("damaged.onnx"), &error));
    EXPECT_FALSE(error.isEmpty()) << "a damaged file says why";
    error.clear();
    EXPECT_FALSE(load(env.home() + "/nothing/SFace.onnx", &error));
    EXPECT_TRUE(error.isEmpty()) << "no model at all is nothing to report";
    EXPECT_TRUE(env.logMessages().isEmpty()) << "the caller reports";
}

TEST(DesktopFaceModels, AModelOthersMayReplaceIsRefused) {
    // In the first case others may read the file, which is no ground for refusal. In the last the
    // file itself is closed to others, but whoever can write to a folder can swap the files in it,
    // so the folder's mode counts too.
    const struct {
        const char* what;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        bool loads;
    } cases[] = {
        {"owner's alone", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, true},
        {"the file writable by all", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, false},
        {"the folder writable by its group", QFileDevice::ReadOwner | QFileDevice::WriteOwner,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::WriteGroup |
             QFileDevice::ExeGroup,
         false},
    };
    for (const auto& c : cases) {
        TestHost env;
        const QString folder = env.home() + "/resources";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/SFace.onnx";
        ASSERT_TRUE(QFile::copy(modelFile("tiny.onnx"), path));
        // QFile::copy brings the source's permissions along, so the case's own are set after the
        // copy.
        QFile::setPermissions(path, c.file);
        QFile::setPermissions(folder, c.folder);
        QString error;
        EXPECT_EQ(load(path, &error) != nullptr, c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(error.endsWith("is writable by others than its owner")) << c.what;
        }
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(DesktopFaceModels, ALandmarkerWithoutItsPredictorFailsEveryDetectionWithTheReason) {
    DesktopFaceModels models({std::nullopt, QStringLiteral("/nonexistent/predictor.dat"), kModule});
    const auto landmarker = models.makeLandmarker();
    ASSERT_TRUE(landmarker);
    // 64 by 48 pixels at 4 bytes each: a row takes 256 bytes and the whole buffer 12288.
    FrameBuffer frame{64, 48, 64 * 4, QByteArray(64 * 48 * 4, '\0')};
    const auto found = landmarker->detect(frame, false);
    ASSERT_TRUE(found.failure.has_value());
    EXPECT_TRUE(found.failure->contains("/nonexistent/predictor.dat")) << found.failure->toStdString();
    // The first landmarker is still held here, so its address can't be reused, and unequal
    // pointers do mean two objects.
    EXPECT_NE(models.makeLandmarker(), landmarker) << "each caller its own, freed when it lets go";
}

// Without its module (a broken install) nothing crashes: the model won't
// load and the landmarker fails every detection, each saying why, and the
// camera opens none; a model file that isn't there is still no failure.
TEST(DesktopFaceModels, WithoutTheFaceStackNothingLoadsAndEachSaysWhy) {
    TestHost env;
    const QString missing = env.home() + "/lib/brimvale/brimvale_facestack.so";
    DesktopFaceModels models({modelFile("tiny.onnx"), std::nullopt, missing});
    QString error;
    EXPECT_FALSE(models.loadEmbeddingModel(EmbeddingModel::Units::all, &error));
    EXPECT_TRUE(error.startsWith("the face stack won't open: ")) << error.toStdString();
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    const auto found =
        models.makeLandmarker()->detect(FrameBuffer{64, 48, 64 * 4, QByteArray(64 * 48 * 4, '\0')}, false);
    ASSERT_TRUE(found.failure.has_value());
    // The error still holds the text from the failed load above, so the loader and the landmarker
    // must word the same cause alike.
    EXPECT_EQ(*found.failure, error) << "the same reason";

    error.clear();
    // Both the model file and the module are missing here. An empty error shows that the model
    // file is looked for first.
    DesktopFaceModels noModel({env.home() + "/SFace.onnx", std::nullopt, missing});
    EXPECT_FALSE(noModel.loadEmbeddingModel(EmbeddingModel::Units::all, &error));
    EXPECT_TRUE(error.isEmpty()) << "no model file: nothing to report, nothing opened";

    V4l2CameraHost cameras(missing);
    // The camera host gets the same missing module: open() gives no value, and the failed try must
    // not leave it counted as running.
    EXPECT_FALSE(cameras.open(CameraHost::Kind::builtIn).has_value());
    EXPECT_FALSE(cameras.isRunning());
    EXPECT_TRUE(env.logMessages().isEmpty()) << "the callers report";
}
