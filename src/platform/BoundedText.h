#pragma once

#include <QString>

// Texts that come from outside (what a player says of its track, over the
// session bus or from a scenario; a name in the settings file) are cut to a
// bounded length where they are read, before anything measures, logs or
// keeps them.
namespace BoundedText {

// The most characters kept of a player's text (a title, an artist, an address).
inline constexpr qsizetype kPlayerChars = 1000;

// `text` cut to its first `most` characters, never inside a surrogate pair.
QString cut(QString text, qsizetype most);
// A player's text: cut to kPlayerChars.
QString player(QString text);

}  // namespace BoundedText
