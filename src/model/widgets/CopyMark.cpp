#include "model/widgets/CopyMark.h"

#include "ui/Easing.h"

void CopyMark::set(const std::optional<QUuid>& copied, double at) {
    if (copied == this->copied()) return;
    m_steps.push_back(Step{.copied = copied, .at = at});
    while (m_steps.size() > 1 && m_steps[1].at < at - kKept) m_steps.erase(m_steps.begin());
}

double CopyMark::progress(const Step& step, double t) {
    // The change's own animation: a copy springs, the end eases out.
    if (step.copied) return Easing::spring(t - step.at, kSpringResponse, kSpringDamping);
    return Easing::cubicBezier(t - step.at, kEaseOut, 0, 0, 0.58, 1);
}

// Changes add up: each moves the row by its own step from where the one
// before left it, so a copy that follows another carries on without a jump.
double CopyMark::amount(const QUuid& id, double t) const {
    const auto on = [&id](const Step& step) { return step.copied == id ? 1.0 : 0.0; };
    double shown = on(m_steps.front());
    for (std::size_t i = 1; i < m_steps.size(); ++i)
        shown += (on(m_steps[i]) - on(m_steps[i - 1])) * progress(m_steps[i], t);
    return shown;
}

bool CopyMark::settled(double t) const {
    for (std::size_t i = 1; i < m_steps.size(); ++i)
        if (progress(m_steps[i], t) != 1) return false;
    return true;
}
