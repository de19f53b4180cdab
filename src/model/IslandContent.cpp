/*
 * Turns the payload a content holds into layout answers by looking up the card row of its kind.
 * The row gives the card's own size, and the notch and the tab strip are then added here.
 */
#include "model/IslandContent.h"

#include "model/IslandCard.h"

#include <algorithm>

bool IslandContent::Clipboard::operator==(const Clipboard& other) const {
    if (copied != other.copied || control != other.control) return false;
    return std::equal(
        clips.begin(), clips.end(), other.clips.begin(), other.clips.end(),
        [](const ClipItem& a, const ClipItem& b) { return a.id == b.id && a.text == b.text && a.copied == b.copied; });
}

QString IslandContent::name(Kind kind) { return QString::fromLatin1(IslandCard::of(kind).name); }

bool IslandContent::isTabContent() const { return IslandCard::of(kind()).isTabContent; }

QSizeF IslandContent::size(const NotchGeometry& notch, int tabs) const {
    const QSizeF own = IslandCard::of(kind()).size(*this, notch);
    double width = own.width();
    double height = own.height();

    const bool tab = isTabContent();
    if (notch.hasNotch)
        height += notch.topReserve;
    else if (tab)
        height += 26;  // the tab strip's row

    if (tab && notch.hasNotch) {
        // Beside the notch the tab strip needs room on both sides.
        const double strip = tabs < 2 ? 0 : 2.0 * (22 * tabs + 4 * (tabs - 1) + 14 + 10);
        // Three tabs take 66 + 8 + 24 = 98 on one side, so the card becomes at least 196 wider
        // than the notch. Below two tabs only the notch's own width is the minimum.
        width = std::max(width, notch.width + strip);
    }
    return {width, height};
}

QString IslandContent::layoutKey() const {
    const IslandCard& card = IslandCard::of(kind());
    return card.layoutKey ? card.layoutKey(*this) : name();
}
