/*
 * Cuts text into lines, strips blanks from both ends and counts characters as a reader sees them,
 * without changing the text it is given.
 */
#include "lyrics/formats/LyricsText.h"

#include <QTextBoundaryFinder>

namespace LyricsText {

QStringList lines(const QString& text) {
    QStringList result = text.split(QLatin1Char('\n'));
    // The last piece has no line feed after it, so it keeps its carriage return: "a\r\nb\r" gives
    // "a" and "b\r".
    for (qsizetype i = 0; i + 1 < result.size(); ++i)
        if (result[i].endsWith(QLatin1Char('\r'))) result[i].chop(1);
    return result;
}

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

qsizetype characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace LyricsText
