/*
 * Writes the face scan's current state into a JSON state line. describe() reads the controller and
 * its model's phase, and kindName() gives the phase its word in the output.
 */
#include "face/FaceStateLine.h"

#include "face/ScanController.h"
#include "model/IslandModel.h"

namespace FaceStateLine {

namespace {

QString kindName(IslandPhase::Kind kind) {
    switch (kind) {
    case IslandPhase::Kind::scanning: return QStringLiteral("scanning");
    case IslandPhase::Kind::enrolling: return QStringLiteral("enrolling");
    case IslandPhase::Kind::recognized: return QStringLiteral("recognized");
    case IslandPhase::Kind::touchID: return QStringLiteral("touchID");
    case IslandPhase::Kind::failed: return QStringLiteral("failed");
    case IslandPhase::Kind::idle: return QStringLiteral("idle");
    }
    return {};
}

}  // namespace

void describe(QJsonObject& line, const ScanController& controller) {
    // toObject() returns a copy, empty when "face" is absent or not an object, so keys already
    // there survive unless set again below.
    QJsonObject face = line["face"].toObject();
    const IslandPhase& phase = controller.model().phase();
    face["mode"] = ScanController::modeName(controller.mode());
    face["failures"] = controller.failures();
    face["onLockScreen"] = controller.onLockScreen();
    face["phase"] = kindName(phase.kind);
    face["caption"] = phase.caption;
    // How far the set-up's dial is filled.
    if (phase.kind == IslandPhase::Kind::enrolling) face["progress"] = phase.progress;
    // The copy has to be stored back, as changes to it don't reach `line`.
    line["face"] = face;
}

}  // namespace FaceStateLine
