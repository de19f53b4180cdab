#pragma once

#include <initializer_list>

// GIO's settings object, declared as GIO declares it, so this header needs
// no GLib headers (whose `signals` field clashes with Qt's keyword).
typedef struct _GSettings GSettings;

// GNOME's settings as the desktop forms use them.
namespace GnomeSettings {

// The desktop's picture: one for every monitor, with its dark-style twin
// and how it fills the screen.
inline constexpr const char* kBackground = "org.gnome.desktop.background";
inline constexpr const char* kPictureUri = "picture-uri";
inline constexpr const char* kPictureUriDark = "picture-uri-dark";
inline constexpr const char* kPictureOptions = "picture-options";
inline constexpr const char* kBackgroundKeys[] = {kPictureUri, kPictureUriDark, kPictureOptions};

// The session's idle time before the screen blanks and locks.
inline constexpr const char* kSession = "org.gnome.desktop.session";
inline constexpr const char* kIdleDelay = "idle-delay";

// The settings of `schema` when it is installed with every one of `keys`;
// null otherwise (GIO would abort the program on a schema that is not
// installed). The caller owns the result (g_object_unref).
GSettings* open(const char* schema, std::initializer_list<const char*> keys);

// The picture's settings in delay-apply mode, for a change of several keys
// that GNOME takes at once (g_settings_apply); a fresh object each time,
// as one stays in that mode for good. Null without the schema or its keys.
GSettings* openBackgroundForChange();

// Puts the picture's keys back to the schema's defaults, all at once; false
// without the schema.
bool resetBackground();

// Waits until every change made so far has reached the settings' store
// (g_settings_sync). The store takes changes in the background, so a program
// that ends right after one would lose it. Nothing to wait for, and nothing
// reached, when no settings were ever opened.
void sync();

}  // namespace GnomeSettings
