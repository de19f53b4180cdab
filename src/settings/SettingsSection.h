#pragma once

#include "base/EnumText.h"
#include "settings/preview/PreviewDirector.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// The sections of the settings window's sidebar, in the sidebar's order.
// Each is known by its raw value, equal to the case's name.
enum class SettingsSection : std::uint8_t { general, music, lockScreen, calendar, widgets, faceID };

template <>
struct EnumTexts<SettingsSection> {
    using S = SettingsSection;
    static constexpr std::array names{std::pair{S::general, "general"},       std::pair{S::music, "music"},
                                      std::pair{S::lockScreen, "lockScreen"}, std::pair{S::calendar, "calendar"},
                                      std::pair{S::widgets, "widgets"},       std::pair{S::faceID, "faceID"}};
};

inline size_t qHash(SettingsSection section, size_t seed = 0) noexcept { return qHash(std::uint8_t(section), seed); }

namespace SettingsSections {

// Every section, in the sidebar's order.
inline constexpr std::array<SettingsSection, 6> all{SettingsSection::general,    SettingsSection::music,
                                                    SettingsSection::lockScreen, SettingsSection::calendar,
                                                    SettingsSection::widgets,    SettingsSection::faceID};

// "general", "lockScreen", …
QString raw(SettingsSection section);
// The section with that raw value; none for a text that names no section.
std::optional<SettingsSection> fromRaw(QStringView raw);

QString title(SettingsSection section);
// The name of the system symbol beside the title.
QString symbol(SettingsSection section);
QString subtitle(SettingsSection section);
// The preview loop of the same name.
PreviewScene scene(SettingsSection section);

}  // namespace SettingsSections
