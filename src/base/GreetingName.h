#pragma once

#include <QString>

class UserDefaults;

// The name the program greets the user by ("greetingName"), and what the
// first-run name page offers before the user types one.
namespace GreetingName {

// The first-run name field's text while "greetingName" is unset: the first
// word of the account's full name (split at spaces, empty pieces dropped),
// "" when it has none.
QString fieldDefault(const QString& fullName);

// The name in the greeting after a face is recognised: the stored
// "greetingName" trimmed of white space; when that is missing, empty or not
// text, the first word of `fullName`; when that has none, "there". The
// settings file can hold a name of any length: at most its first
// kMostChars characters are kept.
QString greeting(const UserDefaults& defaults, const QString& fullName);

// The most characters of a name the greeting keeps; the island shows far
// fewer on its one line.
inline constexpr qsizetype kMostChars = 100;

}  // namespace GreetingName
