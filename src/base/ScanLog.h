#pragma once

#include <QString>

class Clock;

// The program's one diagnostic log, ~/Library/Logs/Brimvale/scan.log. Each
// call appends "yyyy-MM-dd HH:mm:ss.SSS message\n" (local time). At 4 MiB the
// file is moved to scan.log.1 before the next line. Any thread may write; no
// failure ever reaches the caller.
namespace ScanLog {

void write(const QString& text);

// The current log file's path.
QString path();

// Forgets the log folder so the next write finds it again under the current
// home folder (tests change HOME between cases).
void reset();

// The clock whose local time stamps each line (the program's or a test's
// virtual one); none, the system's. The clock must outlive its use.
void useClock(const Clock* clock);

inline constexpr qint64 kRollOverBytes = 4'194'304;

}  // namespace ScanLog
