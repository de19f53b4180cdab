/*
 * Prints each text to standard error outside the lock, which guards only the history of 200 lines.
 */
#include "platform/SystemLog.h"

#include <cstdio>

void SystemLog::write(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::lock_guard lock(m_mutex);
    m_lines.append(text);
    if (m_lines.size() > 200) m_lines.removeFirst();
}

QStringList SystemLog::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}
