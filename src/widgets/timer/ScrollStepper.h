#pragma once

#include "ui/ScrollInput.h"

#include <functional>

// Turns scrolls over a wheel of digits into steps: 28 points of trackpad
// travel, or one notch of a line-stepping wheel, is one step; scrolling down
// (a negative delta) steps up (+1), scrolling up steps down (−1). The glide
// after the fingers lift counts for nothing, and a new gesture starts from
// nothing gathered. Main thread only.
class ScrollStepper {
public:
    static constexpr double kStep = 28;

    explicit ScrollStepper(std::function<void(int)> step = {}) : m_step(std::move(step)) {}

    // The step function of the wheel as last drawn; what was gathered stays.
    void setStep(std::function<void(int)> step) { m_step = std::move(step); }
    void scrolled(const ScrollInput& input);
    // The travel gathered and not yet turned into steps, in points.
    double total() const { return m_total; }

private:
    std::function<void(int)> m_step;
    double m_total = 0;
};
