/*
 * Records each alert and answers it from the front of the script, or with a default Answer.
 */
#include "platform/sim/SimAlerts.h"

int SimAlerts::present(const Alert& alert, SecureField* field) {
    m_shown.append(alert);
    Answer answer;
    if (!m_script.empty()) {
        answer = std::move(m_script.front());
        m_script.pop_front();
    }
    if (field) field->setText(Secret::fromText(answer.fieldText));
    return answer.button;
}
