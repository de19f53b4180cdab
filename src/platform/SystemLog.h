#pragma once

#include <QString>
#include <QStringList>
#include <mutex>

// The desktop's system log, for the few messages that belong there rather
// than in the program's own log file. Here it is the process's standard
// error; the latest lines are also kept for tests. Any thread.
class SystemLog {
public:
    void write(const QString& text);
    // The lines written so far (the latest 200).
    QStringList lines() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};
