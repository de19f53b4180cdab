#pragma once

#include <QString>
#include <QStringList>

// Small text rules the lyrics parsers share.
namespace LyricsText {

// The text's lines, split at every line feed, empty lines kept. One carriage
// return before a line feed belongs to the line end, not the text.
QStringList lines(const QString& text);

// Space, tab and the other Unicode space separators; never a line break.
bool isBlank(QChar c);
QString trimmed(const QString& text);

// User-perceived characters (grapheme clusters).
qsizetype characters(const QString& text);

}  // namespace LyricsText
