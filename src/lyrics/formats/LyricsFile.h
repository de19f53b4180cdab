#pragma once

#include "model/lyrics/LyricLine.h"

#include <QList>
#include <QString>

// The service's word-timed text: an indented list under "lines:" of
// "- text:" items with "start_ms:", and under "words:" the line's words with
// "start_ms:" and "end_ms:". Never fails: what it does not understand is
// skipped.
namespace LyricsFile {

// The lines in text order (not sorted), lines with empty text dropped; words
// without times keep start and end 0 for Lyrics::make to repair.
QList<LyricLine> parse(const QString& text);

// The value after `key` in a trimmed line, blanks removed; a value wrapped in
// matching quotes loses them ('' inside apostrophes is one apostrophe; \" and
// then \\ inside double quotes are unescaped). An unclosed quote stays.
QString scalar(const QString& key, const QString& trimmedLine);

}  // namespace LyricsFile
