#include "platform/sim/machine/SimSystemLog.h"

void SimSystemLog::write(const QString& text) {
    SystemLog::write(text);
    std::lock_guard lock(m_mutex);
    m_lines.append(text);
    if (m_lines.size() > 200) m_lines.removeFirst();
}

QStringList SimSystemLog::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}
