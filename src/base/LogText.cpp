#include "base/LogText.h"

#include <algorithm>
#include <cmath>

namespace LogText {

QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

QString number(double value, int decimals) {
    // Nine whole digits hold any time a player means (30 years in seconds).
    constexpr double kMostFixed = 1e9;
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    if (std::abs(value) < kMostFixed) return QString::number(value, 'f', std::clamp(decimals, 0, 6));
    return QString::number(value, 'g', 3);
}

}  // namespace LogText
