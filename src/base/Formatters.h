#pragma once

#include <QDateTime>
#include <QString>

// Dates as text by fixed Unicode (LDML) date patterns ("EEE d MMM",
// "h:mm a"), in the user's locale, calendar and time zone. One formatter is
// made per distinct pattern, on first use, and kept for the life of the
// process, so views redrawn many times a second never build one again.
namespace Formatters {

// The date formatted by `format`. Any thread may call: the cache and the
// formatting are guarded by one lock. Never fails: an invalid date, or a
// pattern the formatter cannot take, gives empty text.
QString string(const QDateTime& date, const QString& format);

// The locale (an ICU locale ID such as "de_DE") and the time zone (an IANA ID)
// the formatters are made with. By default the user's: the locale of the
// environment's time category (LC_ALL, LC_TIME, LANG, in that order) and the
// system's time zone.
QString localeID();
QString timeZoneID();

// Fix the locale or the time zone, as tests do; an empty ID goes back to the
// user's. Either empties the cache, so every later call uses the new choice.
void setLocale(const QString& localeID);
void setTimeZone(const QString& zoneID);

// The number of formatters made and kept so far.
qsizetype cachedCount();

}  // namespace Formatters
