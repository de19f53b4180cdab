/*
 * Sorts head angles into five named poses, with gaps between the bands that give none, so that a
 * head between two poses counts as neither.
 */
#include "face/vision/FacePose.h"

#include <cmath>

namespace FacePoses {

std::optional<FacePose> of(std::optional<float> yaw, std::optional<float> pitch) {
    if (!yaw) return std::nullopt;
    if (pitch) {
        if (*pitch >= 12) return FacePose::up;
        if (*pitch <= -12) return FacePose::down;
        // A half-tilted head has no pose even when clearly turned: pitch 10 with yaw 20 gives
        // none, while pitch 5 with yaw 20 gives left.
        if (std::abs(*pitch) > 8) return std::nullopt;
    }
    if (*yaw >= 15) return FacePose::left;
    if (*yaw <= -15) return FacePose::right;
    if (std::abs(*yaw) <= 8) return FacePose::centre;
    return std::nullopt;
}

QString name(FacePose pose) {
    switch (pose) {
    case FacePose::centre: return QStringLiteral("centre");
    case FacePose::left: return QStringLiteral("left");
    case FacePose::right: return QStringLiteral("right");
    case FacePose::up: return QStringLiteral("up");
    case FacePose::down: return QStringLiteral("down");
    }
    return {};
}

}  // namespace FacePoses
