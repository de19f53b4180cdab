#include "base/Formatters.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include "base/IcuText.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

// Dates are written in the time category's locale, which POSIX takes from the
// first of these that is set; "de_DE.UTF-8@euro" names the locale "de_DE".
icu::Locale userLocale() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        QByteArray name = qgetenv(variable);
        const qsizetype end = name.indexOf('.') >= 0 ? name.indexOf('.') : name.indexOf('@');
        if (end >= 0) name.truncate(end);
        if (!name.isEmpty()) return icu::Locale::createCanonical(name.constData());
    }
    return icu::Locale::getDefault();
}

struct State {
    std::mutex lock;
    // A null formatter stands for a pattern that could not be taken: it is
    // made once like any other and formats to empty text.
    std::unordered_map<std::u16string, std::unique_ptr<icu::SimpleDateFormat>> cache;
    QString locale;  // empty: the user's
    QString zone;    // empty: the user's
};

State& state() {
    // Never destroyed: a formatting thread may outlive static destruction at exit.
    static State* s = new State;
    return *s;
}

// With the state's lock held.
icu::Locale localeLocked(const State& s) {
    return s.locale.isEmpty() ? userLocale() : icu::Locale::createCanonical(s.locale.toUtf8().constData());
}

// With the state's lock held.
icu::TimeZone* zoneLocked(const State& s) {
    return s.zone.isEmpty() ? icu::TimeZone::createDefault() : icu::TimeZone::createTimeZone(toIcu(s.zone));
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const State& s, const QString& format) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(toIcu(format), localeLocked(s), status);
    if (U_FAILURE(status)) return nullptr;
    formatter->adoptTimeZone(zoneLocked(s));
    return formatter;
}

}  // namespace

namespace Formatters {

QString string(const QDateTime& date, const QString& format) {
    if (!date.isValid()) return {};
    State& s = state();
    std::lock_guard guard(s.lock);
    const std::u16string key(reinterpret_cast<const char16_t*>(format.utf16()), size_t(format.size()));
    auto it = s.cache.find(key);
    if (it == s.cache.end()) it = s.cache.emplace(key, makeFormatter(s, format)).first;
    if (!it->second) return {};
    icu::UnicodeString text;
    it->second->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString localeID() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return QString::fromUtf8(localeLocked(s).getName());
}

QString timeZoneID() {
    State& s = state();
    std::lock_guard guard(s.lock);
    std::unique_ptr<icu::TimeZone> zone(zoneLocked(s));
    icu::UnicodeString id;
    return fromIcu(zone->getID(id));
}

void setLocale(const QString& id) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.locale = id;
    s.cache.clear();
}

void setTimeZone(const QString& id) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.zone = id;
    s.cache.clear();
}

qsizetype cachedCount() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return qsizetype(s.cache.size());
}

}  // namespace Formatters
