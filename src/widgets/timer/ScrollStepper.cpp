#include "widgets/timer/ScrollStepper.h"

#include <cmath>

void ScrollStepper::scrolled(const ScrollInput& input) {
    if (input.momentum || input.deltaY == 0) return;
    if (input.phase == ScrollInput::Phase::began) m_total = 0;
    m_total += input.precise ? input.deltaY : std::copysign(kStep, input.deltaY);
    while (std::abs(m_total) >= kStep) {
        const bool up = m_total < 0;
        // Copied: a step may redraw the card, which hands in a new function.
        if (const auto step = m_step) step(up ? 1 : -1);
        m_total += up ? kStep : -kStep;
    }
}
