/*
 * Finds the face-recognition model file, checks who may write to it, and gets both models from the
 * face stack's module. The module is asked for only inside the two factory methods, and its
 * failure text goes to the caller in the way each one's result allows.
 */
#include "platform/desktop/DesktopFaceModels.h"

#include "platform/desktop/FaceStack.h"
#include "platform/desktop/UnavailableFaceLandmarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Others than the owner may change a file through its own write bits or
// through its folder's (replacing it).
QString openToOthers(const QString& path) {
    for (const QFileInfo& info : {QFileInfo(path), QFileInfo(QFileInfo(path).absolutePath())}) {
        if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
            return QStringLiteral("%1 is writable by others than its owner").arg(info.absoluteFilePath());
    }
    return {};
}

}  // namespace

// For a program in /opt/x/bin this tries /opt/x/bin/resources, then /opt/x/share/brimvale. With no
// file in either, the first path is returned, so the result is never empty.
QString DesktopFaceModels::installedModelPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& folder : {dir + "/resources", dir + "/../share/brimvale"}) {
        const QString path = QDir(folder).absoluteFilePath(QStringLiteral("SFace.onnx"));
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return QDir::cleanPath(dir + "/resources/SFace.onnx");
}

std::shared_ptr<FaceLandmarker> DesktopFaceModels::makeLandmarker() {
    QString error;
    FaceStack* stack = m_module->table<FaceStack>(&error);
    // A missing module still yields a landmarker, which carries the reason.
    if (!stack) return std::make_shared<UnavailableFaceLandmarker>(error);
    return stack->makeLandmarker(m_paths.predictor.value_or(QString()));
}

std::shared_ptr<EmbeddingModel> DesktopFaceModels::loadEmbeddingModel(EmbeddingModel::Units units, QString* error) {
    const QString path = m_paths.embeddingModel.value_or(installedModelPath());
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    // Checked before the module is opened, so a refused file costs no loading.
    if (const QString why = openToOthers(path); !why.isEmpty()) {
        if (error) *error = why;
        return nullptr;
    }
    QString why;
    FaceStack* stack = m_module->table<FaceStack>(&why);
    if (!stack) {
        if (error) *error = why;
        return nullptr;
    }
    return stack->loadEmbeddingModel(path, units, error);
}
