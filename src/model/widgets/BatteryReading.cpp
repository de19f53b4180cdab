/*
 * Reduces the two sides' charges to the lower one and picks a symbol by searching the lower-cased
 * device name for known fragments.
 */
#include "model/widgets/BatteryReading.h"

#include <QStringList>

#include <algorithm>

std::optional<int> BatteryReading::lowest() const {
    if (left && right) return std::min(*left, *right);
    // With one side known, that one is the answer; with neither, `right` is empty and so is the
    // result.
    return left ? left : right;
}

QString BatteryReading::symbol() const {
    const QString n = name.toLower();
    const auto has = [&n](const char* fragment) { return n.contains(QLatin1StringView(fragment)); };
    const auto hasAny = [&has](std::initializer_list<const char*> fragments) {
        return std::any_of(fragments.begin(), fragments.end(), has);
    };
    // The first row that matches decides: the more specific names come first.
    if (has("airpods max")) return QStringLiteral("airpodsmax");
    if (has("airpods pro")) return QStringLiteral("airpodspro");
    // Would match the Max and Pro names too, so it has to stay below them.
    if (has("airpods")) return QStringLiteral("airpods.gen3");
    if (has("powerbeats")) return QStringLiteral("beats.powerbeatspro");
    if (has("fit pro")) return QStringLiteral("beats.fitpro");
    if (hasAny({"studio buds", "solo buds"})) return QStringLiteral("beats.studiobuds");
    if (has("beats") && has("flex")) return QStringLiteral("beats.earphones");
    // "Beats Fit Pro" and "Beats Studio Buds" also contain "beats", so this row must follow
    // theirs.
    if (has("beats")) return QStringLiteral("beats.headphones");
    if (hasAny({"buds", "earbud", "wf-", "elite", "liberty", "ear ("})) return QStringLiteral("earbuds");
    return QStringLiteral("headphones");
}
