/*
 * Ties each island tab to its text. The switch in rawValue is the one table of names: fromRawValue
 * searches all() through it and title builds on it, so a tab left out of all() can't be read back
 * from text.
 */
#include "model/IslandSection.h"

namespace IslandSections {

const QList<IslandSection>& all() {
    static const QList<IslandSection> sections = {
        IslandSection::music, IslandSection::files,     IslandSection::calendar, IslandSection::notifications,
        IslandSection::timer, IslandSection::clipboard, IslandSection::mirror};
    return sections;
}

QString rawValue(IslandSection section) {
    switch (section) {
    case IslandSection::music: return QStringLiteral("music");
    case IslandSection::files: return QStringLiteral("files");
    case IslandSection::calendar: return QStringLiteral("calendar");
    case IslandSection::notifications: return QStringLiteral("notifications");
    case IslandSection::timer: return QStringLiteral("timer");
    case IslandSection::clipboard: return QStringLiteral("clipboard");
    case IslandSection::mirror: return QStringLiteral("mirror");
    }
    // Every enumerator returns above, so only a value cast from outside the enumeration gets here;
    // title passes the empty string through.
    return {};
}

// The match is exact and case-sensitive: "music" is found, "Music" gives none.
std::optional<IslandSection> fromRawValue(const QString& raw) {
    for (auto section : all())
        if (rawValue(section) == raw) return section;
    return std::nullopt;
}

QString title(IslandSection section) {
    QString raw = rawValue(section);
    if (!raw.isEmpty()) raw[0] = raw[0].toUpper();
    return raw;
}

}  // namespace IslandSections
