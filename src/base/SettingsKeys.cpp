/*
 * Lists the settings keys in one constant table and checks stored values against their declared
 * types. The table serves lookup and enumeration, while the typed reads go straight to the
 * defaults store by key and never consult it. Reads and checks are separate paths: a read gives an
 * optional that is empty when the store yields no value of that type, and the check looks only at
 * a variant's exact type, converting no scalar.
 */
#include "base/SettingsKeys.h"

#include <array>

namespace Settings {

namespace {

// A key missing here can still be read through its own declaration, but all() and find() will not
// know it. The order is the one all() hands out.
constexpr std::array kAll{
    onboardingDone.info(),
    onboardingPage.info(),
    onboardingIntro.info(),
    greetingName.info(),
    loginItemConfigured.info(),
    declinedMoveToApplications.info(),
    settingsWindowFrame.info(),
    islandStyle.info(),
    islandAutoHide.info(),
    islandScreens.info(),
    islandOnEveryScreen.info(),
    clockStyle.info(),
    watchdogRelaunchedAt.info(),
    lyricsOffset.info(),
    showLyrics.info(),
    spotifyClientID.info(),
    faceUnlockEnabled.info(),
    faceRequireBlink.info(),
    scanOnLock.info(),
    useIPhoneCamera.info(),
    unlockPasswordSealed.info(),
    unlockPasswordSuspect.info(),
    minSimilarity.info(),
    artworkWallpaper.info(),
    artworkWallpaperDesktop.info(),
    lockScreenBackdrop.info(),
    lockScreenStyle.info(),
    lockScreenFont.info(),
    lockScreenSpread.info(),
    lockScreenGlow.info(),
    lockScreenRealBeat.info(),
    coverStyle.info(),
    wallpaperChanged.info(),
    wallpaperOriginal.info(),
    wallpaperOriginals.info(),
    showCalendar.info(),
    calendarScope.info(),
    timerPresets.info(),
    timerSound.info(),
    timerRepeats.info(),
    timerMode.info(),
    timerCustom.info(),
    alarmHour.info(),
    alarmMinute.info(),
    mediaKeyHUD.info(),
    chargingIndicator.info(),
    notificationsWidget.info(),
    notificationsClearedAt.info(),
    clipboardHistory.info(),
    shelfBookmarks.info(),
    lrclibBaseURL.info(),
    spotifyAccountsBaseURL.info(),
    spotifyApiBaseURL.info(),
    spotifyOEmbedBaseURL.info(),
    videoThumbnailBaseURL.info(),
};

}  // namespace

QString typeName(Type type) {
    switch (type) {
    case Type::boolean: return QStringLiteral("Boolean");
    case Type::integer: return QStringLiteral("integer");
    case Type::number: return QStringLiteral("number");
    case Type::string: return QStringLiteral("string");
    case Type::stringList: return QStringLiteral("list of strings");
    case Type::list: return QStringLiteral("list");
    case Type::dictionary: return QStringLiteral("dictionary");
    case Type::date: return QStringLiteral("date");
    }
    // Reached only by a value outside the enum; without a default label the compiler can warn when
    // a new case is not handled.
    return {};
}

// In these overloads the last parameter is unnamed and never read: its pointer type alone picks
// the overload, so a null pointer of the right type will do.
std::optional<bool> stored(const UserDefaults& d, const QString& key, bool*) { return d.boolValue(key); }
std::optional<qint64> stored(const UserDefaults& d, const QString& key, qint64*) { return d.integerValue(key); }
std::optional<double> stored(const UserDefaults& d, const QString& key, double*) { return d.doubleValue(key); }
std::optional<QString> stored(const UserDefaults& d, const QString& key, QString*) { return d.stringValue(key); }
std::optional<QVariantList> stored(const UserDefaults& d, const QString& key, QVariantList*) {
    return d.listValue(key);
}
std::optional<QVariantMap> stored(const UserDefaults& d, const QString& key, QVariantMap*) {
    return d.dictionaryValue(key);
}
std::optional<QDateTime> stored(const UserDefaults& d, const QString& key, QDateTime*) { return d.dateValue(key); }

// One item that is not a string rejects the whole list, so a stored ["a", 5] gives nothing rather
// than ["a"]. An empty list is still a value and comes back empty.
std::optional<QStringList> stored(const UserDefaults& d, const QString& key, QStringList*) {
    const auto list = d.listValue(key);
    if (!list) return std::nullopt;
    QStringList strings;
    for (const auto& item : *list) {
        if (item.typeId() != QMetaType::QString) return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

// The span views static storage, so it stays valid for the whole run.
std::span<const KeyInfo> all() { return kAll; }

std::optional<KeyInfo> find(const QString& name) {
    for (const auto& key : kAll)
        if (name == QLatin1StringView(key.name)) return key;
    return std::nullopt;
}

// Types must match exactly: text "1" fits neither boolean nor integer, and 3.0 is no integer,
// though a whole 3 does fit number.
bool fits(Type type, const QVariant& value) {
    switch (type) {
    case Type::boolean: return value.typeId() == QMetaType::Bool;
    case Type::integer: return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    case Type::number:
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
               value.typeId() == QMetaType::LongLong;
    case Type::string: return value.typeId() == QMetaType::QString;
    case Type::stringList: {
        // Both list forms are taken, since a string list may arrive as either; an empty one
        // passes, having no item to fail.
        if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList) return false;
        for (const auto& item : value.toList())
            if (item.typeId() != QMetaType::QString) return false;
        return true;
    }
    case Type::list: return value.typeId() == QMetaType::QVariantList;
    case Type::dictionary: return value.typeId() == QMetaType::QVariantMap;
    case Type::date: return value.typeId() == QMetaType::QDateTime;
    }
    return false;
}

}  // namespace Settings
