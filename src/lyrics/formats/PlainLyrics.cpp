/*
 * Gives each line its own index as its time, so the text order holds and an empty text still
 * yields one empty line at 0.
 */
#include "lyrics/formats/PlainLyrics.h"

#include "lyrics/formats/LyricsText.h"

namespace PlainLyrics {

QList<LyricLine> parse(const QString& text) {
    QList<LyricLine> result;
    const QStringList lines = LyricsText::lines(text);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        LyricLine line;
        line.time = double(k);
        line.text = lines[k];
        result.append(line);
    }
    return result;
}

}  // namespace PlainLyrics
