#pragma once

#include "platform/CameraHost.h"

#include <QImage>
#include <QString>
#include <QStringList>

// Camera frames made from real photographs: the face chips Debian's
// libdlib19.1 ships with its examples (examples/johns: five men, eleven
// photographs of each taken years apart, 150 × 150 with the face upright in
// the middle), drawn into a 640 × 480 frame as a camera would show the face,
// and changed as a camera, a hand or the light would change it.
namespace PhotoFrames {

// Why the photographs can't be used here, or empty when they can.
QString missing();
// The photographs of one of the men ("John_Salley", …), in name order.
QStringList photosOf(const QString& person);

// How a frame differs from the photograph drawn upright in the middle.
struct Change {
    double dx = 0;  // pixels
    double dy = 0;
    double scale = 1;
    double turn = 0;  // degrees, clockwise
    double gain = 1;  // brightness
    bool mirror = false;
    // A Gaussian blur of this many pixels (0: sharp).
    double blur = 0;
};

// The photograph drawn `width` pixels wide (its face about two thirds of
// that) in a black 640 × 480 frame, changed by `change`.
QImage frame(const QString& photo, double width, const Change& change = {});
// A frame as the camera hands it over: BGRA rows.
FrameBuffer buffer(const QImage& frame);

}  // namespace PhotoFrames
