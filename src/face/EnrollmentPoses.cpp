/*
 * Works out from the sample counts which head poses set-up still needs and how far it has come.
 * list() decides which poses are required and in what order, and missing(), progress() and
 * missingNames() all follow it, so callers must pass them the same `sawPitch` for the answers to
 * agree. Nothing is kept between calls.
 */
#include "face/EnrollmentPoses.h"

#include <QStringList>

#include <algorithm>

namespace EnrollmentPoses {

int count(const Counts& covered, FacePose pose) {
    // Looked up with find() because `covered` is const, and a pose not sampled yet has no entry.
    const auto it = covered.find(pose);
    return it == covered.end() ? 0 : it->second;
}

std::vector<FacePose> list(bool sawPitch) {
    if (sawPitch) return {FacePose::centre, FacePose::left, FacePose::right, FacePose::up, FacePose::down};
    return {FacePose::centre, FacePose::left, FacePose::right};
}

std::optional<FacePose> missing(const Counts& covered, bool sawPitch) {
    for (const FacePose pose : list(sawPitch))
        if (count(covered, pose) < kSamplesPerPose) return pose;
    return std::nullopt;
}

double progress(const Counts& covered, bool sawPitch) {
    int total = 0;
    for (const auto& [pose, n] : covered) total += n;
    const int needed = kSamplesPerPose * int(list(sawPitch).size());
    // With 12 samples the progress is 12 / 15 = 0.8 before a pitch is seen and 12 / 25 = 0.48
    // after. The cap holds it at 1 when extra samples were counted.
    return std::min(1.0, double(total) / double(needed));
}

QString missingNames(const Counts& covered, bool sawPitch) {
    QStringList names;
    for (const FacePose pose : list(sawPitch))
        if (count(covered, pose) < kSamplesPerPose) names.append(name(pose));
    return names.join(QStringLiteral(", "));
}

QString name(FacePose pose) {
    switch (pose) {
    case FacePose::centre: return QStringLiteral("straight ahead");
    case FacePose::left: return QStringLiteral("left");
    case FacePose::right: return QStringLiteral("right");
    case FacePose::up: return QStringLiteral("up");
    case FacePose::down: return QStringLiteral("down");
    }
    return {};
}

QString caption(FacePose pose) {
    switch (pose) {
    case FacePose::centre: return QStringLiteral("Look at the camera");
    case FacePose::left: return QStringLiteral("Turn your head left");
    case FacePose::right: return QStringLiteral("Turn your head right");
    case FacePose::up: return QStringLiteral("Tilt your chin up");
    case FacePose::down: return QStringLiteral("Tilt your chin down");
    }
    return {};
}

double minimumQuality(FacePose pose) { return pose == FacePose::centre ? 0.28 : 0.18; }

}  // namespace EnrollmentPoses
