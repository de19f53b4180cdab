/*
 * Computes how high each bar stands and where it points; dance() supplies one weight per frame
 * that fades the whole wave in or out.
 */
#include "lockscreen/scenes/VisualizerRing.h"

#include "ui/Easing.h"

#include <cmath>
#include <numbers>

double VisualizerRing::dance(bool playing, const std::optional<Change>& change, double t) {
    const double target = playing ? 1 : 0;
    if (!change) return target;
    return Easing::mix(change->from, target, Easing::cubicBezier(t - change->at, kEase, 0, 0, 0.58, 1));
}

std::vector<double> VisualizerRing::heights(double t, double level) const {
    std::vector<double> out;
    if (count <= 0) return out;
    out.reserve(std::size_t(count));
    const double weight = dance(t);
    const double a = amplitude(level);
    for (int i = 0; i < count; ++i) {
        double h = kRest;
        // The sines' factors add up to 1, so the absolute sum stays within 0…1: at weight 1 and
        // level 1 a bar reaches at most 0.03 + 0.22 = 0.25.
        if (weight > 0)
            h += weight *
                 std::abs(0.5 * std::sin(0.5 * i + 3.1 * t) + 0.3 * std::sin(1.7 * i + 5.3 * t) +
                          0.2 * std::sin(0.23 * i + 1.7 * t)) *
                 a;
        out.push_back(h);
    }
    return out;
}

double VisualizerRing::angle(int i) const { return count > 0 ? 2 * std::numbers::pi * i / count : 0; }

bool VisualizerRing::moves(double t) const {
    return playing || (playingChange && t < playingChange->at + kEase && dance(t) != 0);
}
