#pragma once

#include "base/EnumText.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

// Every key of the application's settings domain, with the type its value is
// stored as. Nothing registers defaults: each reader passes its own fallback
// at the moment it reads, and a value of another type reads as absent.
// No key is spelled as text anywhere else; code names the constant here.
namespace Settings {

enum class Type { boolean, integer, number, string, stringList, list, dictionary, date };

QString typeName(Type type);

// A key's name and stored type, for code that handles keys generically (the
// scenario player's `defaults` event, the reset of all settings).
struct KeyInfo {
    const char* name;
    Type type;
    QString text() const { return QString::fromLatin1(name); }
};

template <class T>
struct TypeOf;
template <>
struct TypeOf<bool> {
    static constexpr Type value = Type::boolean;
};
template <>
struct TypeOf<qint64> {
    static constexpr Type value = Type::integer;
};
template <>
struct TypeOf<double> {
    static constexpr Type value = Type::number;
};
template <>
struct TypeOf<QString> {
    static constexpr Type value = Type::string;
};
template <>
struct TypeOf<QStringList> {
    static constexpr Type value = Type::stringList;
};
template <>
struct TypeOf<QVariantList> {
    static constexpr Type value = Type::list;
};
template <>
struct TypeOf<QVariantMap> {
    static constexpr Type value = Type::dictionary;
};
template <>
struct TypeOf<QDateTime> {
    static constexpr Type value = Type::date;
};

// The stored value when it has type T, else nothing (the typed reads of
// UserDefaults; a list of strings must hold only strings).
std::optional<bool> stored(const UserDefaults& defaults, const QString& key, bool*);
std::optional<qint64> stored(const UserDefaults& defaults, const QString& key, qint64*);
std::optional<double> stored(const UserDefaults& defaults, const QString& key, double*);
std::optional<QString> stored(const UserDefaults& defaults, const QString& key, QString*);
std::optional<QStringList> stored(const UserDefaults& defaults, const QString& key, QStringList*);
std::optional<QVariantList> stored(const UserDefaults& defaults, const QString& key, QVariantList*);
std::optional<QVariantMap> stored(const UserDefaults& defaults, const QString& key, QVariantMap*);
std::optional<QDateTime> stored(const UserDefaults& defaults, const QString& key, QDateTime*);

// One key of type T.
template <class T>
struct Key {
    const char* name;

    constexpr KeyInfo info() const { return {name, TypeOf<T>::value}; }
    QString text() const { return QString::fromLatin1(name); }
    // Whether a `changed(key)` signal is about this key.
    bool is(const QString& key) const { return key == QLatin1StringView(name); }

    std::optional<T> value(const UserDefaults& defaults) const {
        return stored(defaults, text(), static_cast<T*>(nullptr));
    }
    T read(const UserDefaults& defaults, T fallback) const { return value(defaults).value_or(std::move(fallback)); }
    bool contains(const UserDefaults& defaults) const { return defaults.contains(text()); }
    bool write(UserDefaults& defaults, const T& v) const {
        if constexpr (std::is_same_v<T, QStringList>) {
            QVariantList list;
            for (const auto& item : v) list.append(item);
            return defaults.set(text(), list);
        } else {
            return defaults.set(text(), QVariant::fromValue(v));
        }
    }
    void remove(UserDefaults& defaults) const { defaults.remove(text()); }

    // For text keys that hold one of an enum's raw values: the stored choice,
    // or `fallback` when it is missing or names no case.
    template <class E>
    E choice(const UserDefaults& defaults, E fallback) const requires std::is_same_v<T, QString> {
        const auto text = value(defaults);
        if (!text) return fallback;
        return enumValue<E>(*text).value_or(fallback);
    }
    template <class E>
    bool writeChoice(UserDefaults& defaults, E v) const requires std::is_same_v<T, QString> {
        return write(defaults, enumText(v));
    }
};

// The first-run window.
inline constexpr Key<bool> onboardingDone{"onboardingDone"};
inline constexpr Key<qint64> onboardingPage{"onboardingPage"};
inline constexpr Key<qint64> onboardingIntro{"onboardingIntro"};
inline constexpr Key<QString> greetingName{"greetingName"};
inline constexpr Key<bool> loginItemConfigured{"loginItemConfigured"};
inline constexpr Key<bool> declinedMoveToApplications{"declinedMoveToApplications"};
inline constexpr Key<QString> settingsWindowFrame{"NSWindow Frame BrimvaleSettings"};

// The island.
inline constexpr Key<QString> islandStyle{"islandStyle"};
inline constexpr Key<bool> islandAutoHide{"islandAutoHide"};
inline constexpr Key<QStringList> islandScreens{"islandScreens"};
inline constexpr Key<bool> islandOnEveryScreen{"islandOnEveryScreen"};
inline constexpr Key<QString> clockStyle{"clockStyle"};
inline constexpr Key<double> watchdogRelaunchedAt{"watchdogRelaunchedAt"};

// Media and lyrics.
inline constexpr Key<double> lyricsOffset{"lyricsOffset"};
inline constexpr Key<bool> showLyrics{"showLyrics"};
inline constexpr Key<QString> spotifyClientID{"spotifyClientID"};

// Face unlock.
inline constexpr Key<bool> faceUnlockEnabled{"faceUnlockEnabled"};
inline constexpr Key<bool> faceRequireBlink{"faceRequireBlink"};
inline constexpr Key<bool> scanOnLock{"scanOnLock"};
inline constexpr Key<bool> useIPhoneCamera{"useIPhoneCamera"};
inline constexpr Key<bool> unlockPasswordSealed{"unlockPasswordSealed"};
// The saved password was typed and the session stayed locked: it is not typed
// again until a password is saved anew. Holds no part of the password.
inline constexpr Key<bool> unlockPasswordSuspect{"unlockPasswordSuspect"};
inline constexpr Key<double> minSimilarity{"minSimilarity"};

// Lock screen and wallpaper.
inline constexpr Key<bool> artworkWallpaper{"artworkWallpaper"};
inline constexpr Key<bool> artworkWallpaperDesktop{"artworkWallpaperDesktop"};
inline constexpr Key<bool> lockScreenBackdrop{"lockScreenBackdrop"};
inline constexpr Key<QString> lockScreenStyle{"lockScreenStyle"};
inline constexpr Key<QString> lockScreenFont{"lockScreenFont"};
inline constexpr Key<QString> lockScreenSpread{"lockScreenSpread"};
inline constexpr Key<QString> lockScreenGlow{"lockScreenGlow"};
inline constexpr Key<bool> lockScreenRealBeat{"lockScreenRealBeat"};
inline constexpr Key<QString> coverStyle{"coverStyle"};
inline constexpr Key<bool> wallpaperChanged{"wallpaperChanged"};
inline constexpr Key<QString> wallpaperOriginal{"wallpaperOriginal"};
inline constexpr Key<QVariantMap> wallpaperOriginals{"wallpaperOriginals"};
// "idleTime", the screen saver's start delay, is not in this domain: it lives
// in the screen saver's own preferences for this user and host, and only the
// wallpaper's check whether the screen saver will hide the cover
// (`ArtworkWallpaper::screenSaverWillHideCover`, for the Lock Screen pane)
// reads it. So it has no key here, and the reset of all settings leaves it be.

// Calendar.
inline constexpr Key<bool> showCalendar{"showCalendar"};
inline constexpr Key<QString> calendarScope{"calendarScope"};

// Timers, shelf and widgets.
inline constexpr Key<QVariantList> timerPresets{"timerPresets"};
inline constexpr Key<QString> timerSound{"timerSound"};
inline constexpr Key<bool> timerRepeats{"timerRepeats"};
inline constexpr Key<QString> timerMode{"timerMode"};
inline constexpr Key<qint64> timerCustom{"timerCustom"};
inline constexpr Key<qint64> alarmHour{"alarmHour"};
inline constexpr Key<qint64> alarmMinute{"alarmMinute"};
inline constexpr Key<bool> mediaKeyHUD{"mediaKeyHUD"};
inline constexpr Key<bool> chargingIndicator{"chargingIndicator"};
inline constexpr Key<bool> notificationsWidget{"notificationsWidget"};
inline constexpr Key<QDateTime> notificationsClearedAt{"notificationsClearedAt"};
inline constexpr Key<bool> clipboardHistory{"clipboardHistory"};
inline constexpr Key<QVariantList> shelfBookmarks{"shelfBookmarks"};

// Web services' base addresses (for tests and private mirrors; see WebEndpoints).
inline constexpr Key<QString> lrclibBaseURL{"lrclibBaseURL"};
inline constexpr Key<QString> spotifyAccountsBaseURL{"spotifyAccountsBaseURL"};
inline constexpr Key<QString> spotifyApiBaseURL{"spotifyApiBaseURL"};
inline constexpr Key<QString> spotifyOEmbedBaseURL{"spotifyOEmbedBaseURL"};
inline constexpr Key<QString> videoThumbnailBaseURL{"videoThumbnailBaseURL"};

// Every key above, in the order written.
std::span<const KeyInfo> all();
// The key of that name, or nothing.
std::optional<KeyInfo> find(const QString& name);
// Whether `value` may be stored under a key of that type (an integer counts
// as a number; a list of strings for a string list).
bool fits(Type type, const QVariant& value);

}  // namespace Settings
