#pragma once

#include "model/lyrics/LyricLine.h"

#include <QList>
#include <QString>

// Line-timed lyrics ("[01:02.50] text"). Never fails: what it does not
// understand is dropped.
namespace LRC {

// One line per time stamp (several stamps before one text give several lines
// with that text), sorted by time, equal times in text order. Lines without
// a stamp (blank lines, "[ar:…]" tags) are dropped; tags are not applied.
// Word stamps in the text ("<00:23.997>") are taken out: a line of word
// stamps alone is an empty line.
QList<LyricLine> parse(const QString& text);

}  // namespace LRC
