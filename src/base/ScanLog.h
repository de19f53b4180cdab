#pragma once

#include <QString>

#include <chrono>
#include <mutex>

class Clock;

// The program's one diagnostic log, ~/Library/Logs/Brimvale/scan.log. Each
// call appends "yyyy-MM-dd HH:mm:ss.SSS message\n" (local time). At 4 MiB the
// file is moved to scan.log.1 before the next line. Any thread may write; no
// failure ever reaches the caller.
namespace ScanLog {

void write(const QString& text);

// As write(), but gives the line up when another writer has held the log for
// `wait` (stuck on a slow disk): for a caller that must never hang on the
// thread it watches. True when the line was tried.
bool writeWithin(const QString& text, std::chrono::milliseconds wait);

// Holds the log as a writer stuck on a slow disk would: no line is written
// until the returned lock goes. For tests of callers that must not hang.
std::unique_lock<std::timed_mutex> hold();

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
