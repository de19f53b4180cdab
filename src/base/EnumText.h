#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The raw text of each case of an enum that is stored or shown as text. An
// enum opts in by specialising EnumTexts next to its declaration:
//
//   template <> struct EnumTexts<CalendarScope> {
//       static constexpr std::array names{std::pair{CalendarScope::week, "week"}, …};
//   };
//
// so every enum shares the same two conversions instead of a pair of switches.
template <class E>
struct EnumTexts;

// The raw text of `value` (empty for a value the table does not list).
template <class E>
QString enumText(E value) {
    for (const auto& [v, text] : EnumTexts<E>::names)
        if (v == value) return QString::fromLatin1(text);
    return {};
}

// The case whose raw text is exactly `text`, or nothing.
template <class E>
std::optional<E> enumValue(QStringView text) {
    for (const auto& [v, name] : EnumTexts<E>::names)
        if (text == QLatin1StringView(name)) return v;
    return std::nullopt;
}
