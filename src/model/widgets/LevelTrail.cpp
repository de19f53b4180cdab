#include "model/widgets/LevelTrail.h"

void LevelTrail::add(const LevelHUD& hud, double at) {
    if (hud == shown()) return;
    m_steps.push_back(Step{.hud = hud, .at = at});
    // A change that long past has finished: the one after it becomes the start.
    while (m_steps.size() > 1 && m_steps[1].at < at - kKept) m_steps.erase(m_steps.begin());
}
