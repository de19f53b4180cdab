/*
 * Checks how face set-up picks the next head pose from the samples counted so far. A pose is done
 * at five samples, and the list holds three poses, or five once a pitch was seen. The same counts
 * and flag give the first unfinished pose, the share done and the names still to do, so the three
 * answers are checked together.
 */
#include "face/EnrollmentPoses.h"

#include <gtest/gtest.h>

using EnrollmentPoses::Counts;

// The order is part of the contract: the first unfinished pose in this list is the one asked for
// next.
TEST(EnrollmentPoses, TheListGrowsToFivePosesOnceAPitchWasSeen) {
    EXPECT_EQ(EnrollmentPoses::list(false), (std::vector{FacePose::centre, FacePose::left, FacePose::right}));
    EXPECT_EQ(EnrollmentPoses::list(true),
              (std::vector{FacePose::centre, FacePose::left, FacePose::right, FacePose::up, FacePose::down}));
}

TEST(EnrollmentPoses, MissingProgressAndNames) {
    const struct {
        const char* what;
        Counts covered;
        bool sawPitch;
        std::optional<FacePose> missing;
        // All samples over five times the number of listed poses: 5 left and 2 right give 7/15.
        // Seeing a pitch raises the divisor from 15 to 25, so 15 samples fall from 1 to 0.6. In
        // the last case 18 samples over 15 would give 1.2, hence the cap.
        double progress;
        const char* names;
    } cases[] = {
        {"nothing yet", {}, false, FacePose::centre, 0, "straight ahead, left, right"},
        {"four of centre", {{FacePose::centre, 4}}, false, FacePose::centre, 4.0 / 15, "straight ahead, left, right"},
        {"centre done", {{FacePose::centre, 5}}, false, FacePose::left, 5.0 / 15, "left, right"},
        {"left first, centre still missing",
         {{FacePose::left, 5}, {FacePose::right, 2}},
         false,
         FacePose::centre,
         7.0 / 15,
         "straight ahead, right"},
        {"three poses done",
         {{FacePose::centre, 5}, {FacePose::left, 5}, {FacePose::right, 5}},
         false,
         std::nullopt,
         1,
         ""},
        {"a pitch seen after three poses: the progress falls",
         {{FacePose::centre, 5}, {FacePose::left, 5}, {FacePose::right, 5}},
         true,
         FacePose::up,
         15.0 / 25,
         "up, down"},
        {"a pitch seen early",
         {{FacePose::centre, 5}, {FacePose::left, 1}},
         true,
         FacePose::left,
         6.0 / 25,
         "left, right, up, down"},
        {"down done before up",
         {{FacePose::down, 5}},
         true,
         FacePose::centre,
         5.0 / 25,
         "straight ahead, left, right, up"},
        {"all five",
         {{FacePose::centre, 5}, {FacePose::left, 5}, {FacePose::right, 5}, {FacePose::up, 5}, {FacePose::down, 5}},
         true,
         std::nullopt,
         1,
         ""},
        {"up and down counted without the pitch list: capped at 1",
         {{FacePose::centre, 5}, {FacePose::left, 5}, {FacePose::right, 5}, {FacePose::up, 3}},
         false,
         std::nullopt,
         1,
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnrollmentPoses::missing(c.covered, c.sawPitch), c.missing) << c.what;
        EXPECT_DOUBLE_EQ(EnrollmentPoses::progress(c.covered, c.sawPitch), c.progress) << c.what;
        EXPECT_EQ(EnrollmentPoses::missingNames(c.covered, c.sawPitch), c.names) << c.what;
    }
}
