#pragma once

#include "model/lyrics/LyricLine.h"

#include <QList>
#include <QString>

// Lyrics without times: line k at k seconds, its text as given (not trimmed).
// The caller marks the Lyrics unsynced, so views know the times are made up.
namespace PlainLyrics {

QList<LyricLine> parse(const QString& text);

}  // namespace PlainLyrics
