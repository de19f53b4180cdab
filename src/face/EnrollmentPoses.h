#pragma once

#include "face/vision/FacePose.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// What face set-up asks of the user: five samples of each head pose, the
// level ones first and, once the camera has seen the head tilt at all, up and
// down too. Pure rules; the scan controller keeps the counts.
namespace EnrollmentPoses {

inline constexpr int kSamplesPerPose = 5;

using Counts = std::map<FacePose, int>;

// The samples of `pose` taken so far (0 when none).
int count(const Counts& covered, FacePose pose);
// [centre, left, right], and up and down after them once a pitch was seen.
std::vector<FacePose> list(bool sawPitch);
// The first pose of the list with fewer than five samples; none when all have them.
std::optional<FacePose> missing(const Counts& covered, bool sawPitch);
// The samples taken over those the list needs, at most 1: a first pitch
// lengthens the list, so the progress may fall.
double progress(const Counts& covered, bool sawPitch);
// The names of the list's incomplete poses, in order, joined with ", ".
QString missingNames(const Counts& covered, bool sawPitch);

// The pose's name in the set-up's log lines and texts: "straight ahead", "left", …
QString name(FacePose pose);
// What the island asks while the pose is missing.
QString caption(FacePose pose);
// The least capture quality a sample of the pose needs: straight ahead is
// held to more, as the turned poses see the face less well.
double minimumQuality(FacePose pose);

}  // namespace EnrollmentPoses
