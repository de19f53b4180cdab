#pragma once

#include "platform/machine/SystemLog.h"

#include <QStringList>

#include <mutex>

// The system log that also keeps its latest lines for tests to read. Any thread.
class SimSystemLog final : public SystemLog {
public:
    void write(const QString& text) override;
    // The lines written so far (the latest 200).
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
