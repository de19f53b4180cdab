#pragma once

#include <QList>
#include <QString>

#include <optional>

// The tabs of the hovered island, in declaration order.
enum class IslandSection { music, files, calendar, notifications, timer, clipboard, mirror };

namespace IslandSections {

const QList<IslandSection>& all();
QString rawValue(IslandSection section);
std::optional<IslandSection> fromRawValue(const QString& raw);
// The raw value with its first letter in upper case ("Music").
QString title(IslandSection section);

}  // namespace IslandSections
