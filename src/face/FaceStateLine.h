#pragma once

#include <QJsonObject>

class ScanController;

// Face unlock's part of a scenario's state line: "face" {"mode", "failures",
// "onLockScreen", "phase", "caption", and "progress" while setting up},
// merged with what else describes the face there (the enrolled face's
// counts). Never a similarity, an embedding or any part of the password.
namespace FaceStateLine {

void describe(QJsonObject& line, const ScanController& controller);

}  // namespace FaceStateLine
