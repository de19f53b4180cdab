#pragma once

#include <QString>

#include <optional>

// Which way the head is turned, for collecting enrolment samples of each.
enum class FacePose { centre, left, right, up, down };

namespace FacePoses {

inline constexpr FacePose kAll[] = {FacePose::centre, FacePose::left, FacePose::right, FacePose::up, FacePose::down};

// The pose of a head at `yaw` and `pitch` (degrees; yaw positive turning to
// the user's left, pitch positive chin up). The pitch decides first: at 12° or
// more up or down the head is up or down whatever the yaw; a level head (within
// 8°, or no pitch) is left or right from 15°, centre within 8°. The bands in
// between, and no yaw, give no pose.
std::optional<FacePose> of(std::optional<float> yaw, std::optional<float> pitch);

// The pose's name in log lines and texts: "centre", "left", …
QString name(FacePose pose);

}  // namespace FacePoses
