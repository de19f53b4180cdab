/*
 * Maps each sidebar section to its fixed texts, its system symbol and its preview scene. Title,
 * symbol and subtitle all come from one switch, so a section's wording is changed in one place,
 * while raw values go through the enum's name table in the header. Nothing is stored: each call
 * builds a fresh string.
 */
#include "settings/SettingsSection.h"

namespace SettingsSections {

namespace {

struct Texts {
    const char* title;
    const char* symbol;
    const char* subtitle;
};

Texts texts(SettingsSection section) {
    switch (section) {
    case SettingsSection::general: return {"General", "gearshape", "The island, startup"};
    case SettingsSection::music: return {"Music", "music.note", "Lyrics, players, liking"};
    case SettingsSection::lockScreen: return {"Lock Screen", "lock.display", "Cover art and animations"};
    case SettingsSection::calendar: return {"Calendar & Timer", "calendar", "Events, meetings, alarms"};
    case SettingsSection::widgets: return {"Widgets", "square.grid.2x2", "Volume, charging, more"};
    case SettingsSection::faceID: return {"Face Unlock", "faceid", "Unlock with your face"};
    }
    // Reached only by a value outside the enumerators, such as a cast from 6. The switch has no
    // default, so a compiler that checks enum switches can point out a section added without its
    // texts.
    return {"", "", ""};
}

}  // namespace

QString raw(SettingsSection section) { return enumText(section); }

std::optional<SettingsSection> fromRaw(QStringView raw) { return enumValue<SettingsSection>(raw); }

QString title(SettingsSection section) { return QString::fromUtf8(texts(section).title); }

QString symbol(SettingsSection section) { return QString::fromLatin1(texts(section).symbol); }

QString subtitle(SettingsSection section) { return QString::fromUtf8(texts(section).subtitle); }

PreviewScene scene(SettingsSection section) {
    switch (section) {
    case SettingsSection::general: return PreviewScene::general;
    case SettingsSection::music: return PreviewScene::music;
    case SettingsSection::lockScreen: return PreviewScene::lockScreen;
    case SettingsSection::calendar: return PreviewScene::calendar;
    case SettingsSection::widgets: return PreviewScene::widgets;
    case SettingsSection::faceID: return PreviewScene::faceID;
    }
    // The same fallback for a value outside the enumerators: it gets a real scene, so a caller
    // needs no empty case.
    return PreviewScene::general;
}

}  // namespace SettingsSections
