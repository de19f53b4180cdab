/*
 * Writes text and a newline to standard error, in local 8-bit encoding.
 */
#include "platform/machine/SystemLog.h"

#include <cstdio>

void SystemLog::write(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
