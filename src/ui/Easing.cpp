/*
 * Computes progress from elapsed time alone, holding no state. Both spring functions go through
 * terms and remaining with the same threshold, so springSettled turns true at the moment spring
 * starts to return exactly 1. easeInOut is cubicBezier with fixed control points.
 */
#include "ui/Easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Easing {

namespace {

struct SpringTerms {
    double omega0;  // undamped angular frequency
    double zeta;    // damping fraction
};

SpringTerms terms(double response, double dampingFraction) {
    // The lower limits keep the division finite for a response of 0 and stop a negative damping
    // from making the swing grow.
    return {2 * std::numbers::pi / std::max(response, 1e-6), std::max(dampingFraction, 0.0)};
}

// The spring's distance from its end (1 − progress) and an upper bound of it.
double remaining(double t, const SpringTerms& s, double* bound) {
    const double w0 = s.omega0;
    const double z = s.zeta;
    if (z < 1) {
        const double wd = w0 * std::sqrt(1 - z * z);
        const double decay = std::exp(-z * w0 * t);
        // The envelope of the swing, not its present value: an under-damped spring passes through
        // its end many times, and the value alone would call it settled at the first crossing.
        // With no damping the envelope stays at 1 and never settles.
        if (bound) *bound = decay * (1 + z * w0 / wd);
        return decay * (std::cos(wd * t) + z * w0 / wd * std::sin(wd * t));
    }
    if (z == 1) {
        const double value = std::exp(-w0 * t) * (1 + w0 * t);
        if (bound) *bound = value;
        return value;
    }
    // Over-damped: two real decays.
    const double root = w0 * std::sqrt(z * z - 1);
    // The slower of the two decays; it decides how long the spring takes.
    const double r1 = -z * w0 + root;
    const double r2 = -z * w0 - root;
    const double value = (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
    if (bound) *bound = std::abs(value);
    return value;
}

constexpr double kSettled = 1e-4;

}  // namespace

double spring(double elapsed, double response, double dampingFraction) {
    // Written as a negation so that NaN also counts as not started.
    if (!(elapsed > 0)) return 0;
    const auto s = terms(response, dampingFraction);
    double bound = 0;
    const double rest = remaining(elapsed, s, &bound);
    if (bound < kSettled) return 1;
    return 1 - rest;
}

bool springSettled(double elapsed, double response, double dampingFraction) {
    if (!(elapsed > 0)) return false;
    double bound = 0;
    remaining(elapsed, terms(response, dampingFraction), &bound);
    return bound < kSettled;
}

double cubicBezier(double elapsed, double duration, double x1, double y1, double x2, double y2) {
    // Without a duration the change is a jump at elapsed 0.
    if (!(duration > 0)) return elapsed >= 0 ? 1 : 0;
    const double x = elapsed / duration;
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    const auto bezier = [](double a, double b, double u) {
        const double v = 1 - u;
        return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
    };
    // The curve's x grows with u for control points inside [0, 1]: bisect.
    double lo = 0;
    double hi = 1;
    // Sixty halvings narrow u to the limit of a double. For easeInOut at half its duration, x =
    // 0.5 gives u = 0.5 and so progress 0.5.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(x1, x2, mid) < x ? lo : hi) = mid;
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

double easeInOut(double elapsed, double duration) { return cubicBezier(elapsed, duration, 0.42, 0, 0.58, 1); }

double linear(double elapsed, double duration) {
    if (!(duration > 0)) return elapsed >= 0 ? 1 : 0;
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

double mix(double a, double b, double p) { return a + (b - a) * p; }

}  // namespace Easing
