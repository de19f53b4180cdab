#pragma once

#include <QString>

// The desktop's system log, for the few messages that belong there rather
// than in the program's own log file. Here it is the process's standard
// error. Any thread; writing never fails.
class SystemLog {
public:
    virtual ~SystemLog() = default;

    virtual void write(const QString& text);
};
