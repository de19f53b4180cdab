#pragma once

#include <QString>
#include <optional>

// GSettings on GLib's keyfile backend with the user's folders in `home`, so
// a test reads and writes the desktop's settings in its own files, never the
// real desktop's. Call it first in a process of its own: GLib picks its
// backend and the user's folders once per process. No value when it is in
// place; otherwise why the test must be skipped (the schema is missing, or
// GLib chose before the call).
std::optional<QString> useKeyfileSettings(const QString& home, const char* schema);
