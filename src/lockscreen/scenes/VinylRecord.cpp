/*
 * Works out the angles, rectangles and sheen opacity of a vinyl cover from its track, size and
 * frame time, storing nothing between calls. The disc's turn follows the live position, so a seek
 * turns it too, while the arm blends from the angle saved in its change to its rest; moves()
 * checks that same blend.
 */
#include "lockscreen/scenes/VinylRecord.h"

#include "ui/Easing.h"
#include "ui/FrameTime.h"

#include <cmath>

double VinylRecord::turnAngle(const std::optional<NowPlaying>& track, double t) {
    if (!track) return 0;
    return kDegreesPerSecond * track->livePosition(FrameTime::toDateTime(t));
}

double VinylRecord::armAngle(bool playing, const std::optional<ArmChange>& change, double t) {
    const double target = armTarget(playing);
    if (!change) return target;
    return Easing::mix(change->from, target, Easing::easeInOut(t - change->at, kArmSwing));
}

bool VinylRecord::moves(double t) const {
    if (isPlaying()) return true;
    // A change whose `from` already equals the rest angle has nothing to swing, so the inequality
    // spares it 0.8 s of identical frames.
    return armChange && t < armChange->at + kArmSwing && armAngle(t) != armTarget(isPlaying());
}

QRectF VinylRecord::sleeve(QPointF centre) const {
    return QRectF(centre.x() - 0.42 * side - side / 2, centre.y() - side / 2, side, side);
}

QRectF VinylRecord::record(QPointF centre) const {
    const double d = diameter();
    return QRectF(centre.x() + 0.32 * side - d / 2, centre.y() - d / 2, d, d);
}

double VinylRecord::sheenOpacity(double degrees) {
    struct Stop {
        double at, opacity;
    };
    static constexpr Stop stops[] = {{0, 0}, {0.08, 0.1}, {0.18, 0}, {0.5, 0}, {0.58, 0.07}, {0.68, 0}, {1, 0}};
    double f = std::fmod(degrees + 30, 360.0) / 360;
    // std::fmod keeps the sign of its first operand: −90° gives −60 / 360 ≈ −0.167, wrapped here
    // to 0.833, between two clear stops.
    if (f < 0) f += 1;
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        if (f > stops[i].at) continue;
        const Stop a = stops[i - 1], b = stops[i];
        return Easing::mix(a.opacity, b.opacity, (f - a.at) / (b.at - a.at));
    }
    return 0;
}

VinylRecord::Arm VinylRecord::arm(double d) {
    Arm a;
    a.start = QPointF(0.98 * d, 0.06 * d);
    a.bend = QPointF(0.9 * d, 0.55 * d);
    a.end = QPointF(0.76 * d, 0.74 * d);
    a.width = 0.018 * d;
    a.headCentre = QPointF(0.75 * d, 0.76 * d);
    a.headSize = QSizeF(0.05 * d, 0.08 * d);
    a.headRadius = 0.008 * d;
    a.pivot = a.start;
    a.pivotDiameter = 0.1 * d;
    a.capDiameter = 0.04 * d;
    return a;
}
