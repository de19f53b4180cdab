/*
 * Reads word-timed lyrics from a small, fixed subset of YAML, line by line, without a general
 * parser. parse walks the text with two flags, one for being past "lines:" and one for being
 * inside a line's "words:", and attaches each stamp to the newest line or word. scalar strips key
 * and quotes from a value, and milliseconds turns stamps into seconds.
 */
#include "lyrics/formats/LyricsFile.h"

#include "lyrics/formats/LyricsText.h"

#include <cmath>
#include <optional>

namespace LyricsFile {
namespace {

// Counts leading spaces only, so it needs the raw line, not the trimmed one.
qsizetype indentation(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() && line[count] == QLatin1Char(' ')) ++count;
    return count;
}

std::optional<double> milliseconds(const QString& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number / 1000.0;
}

}  // namespace

// The line must already start with the key, which is cut off by length alone. "- text: 'it''s'"
// gives it's.
QString scalar(const QString& key, const QString& trimmedLine) {
    const QString v = LyricsText::trimmed(trimmedLine.mid(key.size()));
    // A lone quote mark is a value, not an opening and closing pair.
    if (LyricsText::characters(v) < 2) return v;
    const QChar first = v.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && v.back() == first) {
        QString inner = v.mid(1, v.size() - 2);
        if (first == QLatin1Char('\'')) {
            inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            inner.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            inner.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        }
        return inner;
    }
    return v;
}

QList<LyricLine> parse(const QString& text) {
    static const QString linesKey = QStringLiteral("lines:");
    static const QString textKey = QStringLiteral("- text:");
    static const QString wordsKey = QStringLiteral("words:");
    static const QString startKey = QStringLiteral("start_ms:");
    static const QString endKey = QStringLiteral("end_ms:");

    QList<LyricLine> lines;
    bool inLines = false;
    bool inWords = false;
    for (const QString& raw : LyricsText::lines(text)) {
        const QString line = LyricsText::trimmed(raw);
        if (line == linesKey) {
            inLines = true;
            continue;
        }
        if (!inLines || line.isEmpty()) continue;
        if (line.startsWith(textKey)) {
            const QString value = scalar(textKey, line);
            // A "- text:" is a word only when indented by two or more spaces under "words:";
            // otherwise it starts a new line and ends the word list. The word's value is not
            // trimmed, so blanks inside its quotes survive.
            if (indentation(raw) >= 2 && inWords && !lines.isEmpty()) {
                lines.last().words.append(TimedWord{value, 0, 0});
            } else {
                LyricLine added;
                added.text = LyricsText::trimmed(value);
                lines.append(added);
                inWords = false;
            }
            continue;
        }
        if (line == wordsKey) {
            inWords = true;
            continue;
        }
        if (lines.isEmpty()) continue;
        const bool isStart = line.startsWith(startKey);
        if (isStart || line.startsWith(endKey)) {
            const auto seconds = milliseconds(scalar(isStart ? startKey : endKey, line));
            if (!seconds) continue;
            LyricLine& last = lines.last();
            // Once a line has a word, stamps go to the newest word; before that, start_ms sets the
            // line's time and end_ms is ignored.
            if (inWords && !last.words.isEmpty()) {
                (isStart ? last.words.last().start : last.words.last().end) = *seconds;
            } else if (isStart) {
                last.time = *seconds;
            }
        }
    }
    // Empty lines go only now: dropped earlier, their stamps and words would land on the line
    // before.
    lines.removeIf([](const LyricLine& line) { return line.text.isEmpty(); });
    return lines;
}

}  // namespace LyricsFile
