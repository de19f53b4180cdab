#include "base/ClockStyle.h"

#include "base/Formatters.h"
#include "base/IcuText.h"
#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <QHash>

#include <memory>
#include <mutex>

namespace {

// The locale's preferred hour format (the pattern for the template "j"), or
// "h" when it gives none. Building a pattern generator costs milliseconds and
// labels are drawn many times a second, so each locale's answer is kept; it
// depends on nothing else.
QString hourFormat(const QString& localeID) {
    static std::mutex lock;
    static QHash<QString, QString> known;
    std::lock_guard guard(lock);
    if (auto it = known.constFind(localeID); it != known.cend()) return *it;

    QString format;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::createCanonical(localeID.toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_SUCCESS(status) && generator) {
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"j"), status);
        if (U_SUCCESS(status)) format = fromIcu(pattern);
    }
    if (format.isEmpty()) format = QStringLiteral("h");
    known.insert(localeID, format);
    return format;
}

// The date's minute in the time zone the formatters use, so that the label's
// form and its text agree (zones with half-hour offsets move the minute).
int minuteOf(const QDateTime& date) {
    const QString zoneID = Formatters::timeZoneID();
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString(reinterpret_cast<const char16_t*>(zoneID.utf16()), int32_t(zoneID.size()))));
    const qint64 ms = date.toMSecsSinceEpoch();
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(UDate(ms), false, raw, dst, status);
    if (U_FAILURE(status)) raw = dst = 0;
    const qint64 local = ms + raw + dst;
    const qint64 minutes = local / 60'000 - (local % 60'000 < 0 ? 1 : 0);  // rounded down before 1970 too
    return int(((minutes % 60) + 60) % 60);
}

}  // namespace

namespace ClockStyle {

bool uses24Hour(const UserDefaults& defaults) {
    const QString style = Settings::clockStyle.read(defaults, QStringLiteral("auto"));
    if (style == QLatin1String("24")) return true;
    if (style == QLatin1String("12")) return false;
    return !hourFormat(Formatters::localeID()).contains(QLatin1Char('a'));
}

QString shortTime(const QDateTime& date, const UserDefaults& defaults) {
    if (!date.isValid()) return {};
    const bool onTheHour = minuteOf(date) == 0;
    const char* format = uses24Hour(defaults) ? (onTheHour ? "H" : "H:mm") : (onTheHour ? "h a" : "h:mm a");
    return Formatters::string(date, QString::fromLatin1(format));
}

}  // namespace ClockStyle
