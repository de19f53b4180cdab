#include "lyrics/formats/LRC.h"

#include "lyrics/formats/LyricsText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace LRC {
namespace {

// Built once: a stamp of minutes, seconds and an optional 1–3 digit fraction
// after "." or ":".
const QRegularExpression& timestamp() {
    static const QRegularExpression expression(QStringLiteral(R"(\[(\d{1,3}):(\d{1,2})(?:[.:](\d{1,3}))?\])"));
    return expression;
}

// A word's stamp inside the text of the "enhanced" form ("<00:23.997>又").
const QRegularExpression& wordStamp() {
    static const QRegularExpression expression(QStringLiteral(R"(<\d{1,3}:\d{1,2}(?:[.:]\d{1,3})?>)"));
    return expression;
}

// The line's text without its word stamps, which are timing and never words
// to draw. A stamp between two blanks leaves one blank, so the words stay
// apart as written and no double gap appears.
QString withoutWordStamps(const QString& text) {
    if (!text.contains(QLatin1Char('<'))) return text;
    QString kept;
    qsizetype from = 0;
    auto matches = wordStamp().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        kept += QStringView(text).mid(from, match.capturedStart(0) - from);
        from = match.capturedEnd(0);
        if (!kept.isEmpty() && LyricsText::isBlank(kept.back()))
            while (from < text.size() && LyricsText::isBlank(text[from])) ++from;
    }
    kept += QStringView(text).mid(from);
    return kept;
}

}  // namespace

QList<LyricLine> parse(const QString& text) {
    QList<LyricLine> result;
    for (const QString& line : LyricsText::lines(text)) {
        QList<double> times;
        qsizetype textStart = -1;
        auto matches = timestamp().globalMatch(line);
        while (matches.hasNext()) {
            const auto match = matches.next();
            textStart = match.capturedEnd(0);
            bool minutesOk = false;
            bool secondsOk = false;
            const int minutes = match.captured(1).toInt(&minutesOk);
            const int seconds = match.captured(2).toInt(&secondsOk);
            if (!minutesOk || !secondsOk) continue;
            double fraction = 0;
            if (match.hasCaptured(3)) {
                const QString digits = match.captured(3);
                bool fractionOk = false;
                const int value = digits.toInt(&fractionOk);
                if (!fractionOk) continue;
                fraction = value / std::pow(10.0, double(digits.size()));
            }
            times.append(minutes * 60.0 + seconds + fraction);
        }
        if (textStart < 0) continue;
        const QString words = LyricsText::trimmed(withoutWordStamps(line.mid(textStart)));
        for (const double time : times) {
            LyricLine parsed;
            parsed.time = time;
            parsed.text = words;
            result.append(parsed);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    return result;
}

}  // namespace LRC
