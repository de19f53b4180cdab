/*
 * Holds the table of island cards, one row per kind of content, with its name, radii, padding,
 * size function and, for some, a key function. IslandCard::of() finds a row by using the kind as
 * an index. The size functions turn the content and the notch into a width and a height, the width
 * mostly being the notch's plus an amount that depends on the payload. Those that read a payload
 * use it without a null check, so they must be given content of their own row's kind.
 */
#include "model/IslandCard.h"

#include "model/calendar/CalendarGridLayout.h"
#include "ui/text/Marquee.h"
#include "ui/text/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Kind = IslandContent::Kind;
using C = IslandContent;

// The pill's text measuring: one line, the font as its only attribute, raised
// to the next whole point. Its size and layout key are asked for at every
// frame, so the widths come from the titles' table (Marquee::width), which
// measures a text in a font once.
double pillTextWidth(const QString& text, const QFont& font) {
    // Empty text counts as 0, so a track with neither title nor artist leaves only the 6 points
    // that widest() adds.
    if (text.isEmpty()) return 0;
    return std::ceil(Marquee::width(text, font));
}

// The wider of the pill's title and artist, plus 6.
double widest(const NowPlaying& track) {
    const double title = pillTextWidth(track.title, TextMeasurer::systemFont(11, QFont::DemiBold));
    const double artist = pillTextWidth(track.artist, TextMeasurer::systemFont(9.5, QFont::Normal));
    return std::max(title, artist) + 6;
}

// The pill's width on a screen without a notch (the notch's width is not added).
double pillWidthWithoutNotch(const NowPlaying& track) {
    // The limits meet the formula without a jump: 70 + 99 is 169 and 420 + 99 is 519. A widest
    // text of 100 points gives w = 106 and a pill 205 wide.
    const double w = widest(track);
    if (w <= 70) return 169;
    if (w > 420) return 519;
    return w + 99;
}

// Narrows Qt's sizes to int, because std::clamp, std::min and std::max need their arguments to be
// of one type.
int count(qsizetype n) { return int(n); }

// Seventeen significant digits tell any two different doubles apart, so each change of progress
// gives another text.
QString number(double value) { return QString::number(value, 'g', 17); }

// The phase's case and payload values, e.g. enrolling(progress: 0.5, caption: "Turn").
QString phaseText(const IslandPhase& phase) {
    const auto quoted = [](const QString& text) { return "\"" + text + "\""; };
    switch (phase.kind) {
    case IslandPhase::Kind::scanning:
        return "scanning(caption: " + quoted(phase.caption) + ", sub: " + quoted(phase.sub) + ")";
    case IslandPhase::Kind::enrolling:
        return "enrolling(progress: " + number(phase.progress) + ", caption: " + quoted(phase.caption) + ")";
    case IslandPhase::Kind::recognized: return "recognized(caption: " + quoted(phase.caption) + ")";
    case IslandPhase::Kind::touchID: return "touchID(caption: " + quoted(phase.caption) + ")";
    case IslandPhase::Kind::failed:
        return "failed(caption: " + quoted(phase.caption) + ", sub: " + quoted(phase.sub) + ")";
    case IslandPhase::Kind::idle: return QStringLiteral("idle");
    }
    return QStringLiteral("idle");
}

// A size that is the notch's width plus a fixed amount, and a fixed height.
template <int extra, int height>
QSizeF fixed(const IslandContent&, const NotchGeometry& notch) {
    // The amounts are template parameters, so each pair makes a plain function that fits the
    // table's size column. With a notch 200 wide, fixed<300, 56> gives 500 by 56.
    return {notch.width + extra, double(height)};
}

QSizeF faceSize(const C& c, const NotchGeometry& n) {
    const bool enrolling = c.as<C::Face>()->phase.kind == IslandPhase::Kind::enrolling;
    return {n.width + (enrolling ? 180 : 72), enrolling ? 196.0 : 108.0};
}

QSizeF pillSize(const C& c, const NotchGeometry& n) {
    // The height is 0 beside a notch because IslandContent::size adds the notch's own, as it does
    // for the idle island.
    if (n.hasNotch) return {n.width + 104, 0};
    return {pillWidthWithoutNotch(c.as<C::Pill>()->track), 32};
}

QSizeF expandedSize(const C& c, const NotchGeometry& n) {
    const bool lyrics = c.as<C::Expanded>()->showingLyrics;
    return {n.width + (lyrics ? 470 : 392), lyrics ? (n.hasNotch ? 182.0 : 192.0) : 130.0};
}

QSizeF agendaSize(const C& c, const NotchGeometry& n) {
    // One to four rows of 21 points plus 30: no events still take one row and give 51, two give
    // 72, and nine stop at four rows with 114.
    return {n.width + 420, 21.0 * std::clamp(count(c.as<C::Agenda>()->events.size()), 1, 4) + 30};
}

QSizeF eventSize(const C& c, const NotchGeometry& n) {
    return {n.width + (c.as<C::Event>()->event.join ? 400 : 330), 56};
}

QSizeF timerSize(const C& c, const NotchGeometry& n) {
    const auto* timer = c.as<C::Timer>();
    if (timer->timer) return {n.width + 280, 52};
    // Each preset takes 48 points, up to seven, but the sum never falls below 300: three presets
    // come to 172 and are raised to 300, seven come to 364.
    return {n.width + std::max(48 * std::min(timer->presets, 7) + 28, 300), 124};
}

QSizeF clipboardSize(const C& c, const NotchGeometry& n) {
    // An empty history keeps the height of one clip, 52 points; four or more give 130.
    return {n.width + 420, 26.0 * std::clamp(count(c.as<C::Clipboard>()->clips.size()), 1, 4) + 26};
}

QSizeF notificationsSize(const C& c, const NotchGeometry& n) {
    const auto* notifications = c.as<C::Notifications>();
    const int notes = count(notifications->notes.size());
    // Rows stop at four, so five notes are as high as four: 26 × 4 + 22 = 126.
    if (notes > 0) return {n.width + 440, 26.0 * std::min(notes, 4) + 22};
    return {n.width + 440, notifications->storeReadable ? 26.0 : 44.0};  // room for the Full Disk Access hint
}

QSizeF calendarGridSize(const C& c, const NotchGeometry& n) {
    const auto* grid = c.as<C::CalendarGrid>();
    // A chosen day comes before the scope, whatever that is. Its rows have a lower limit of one
    // but no upper one: no events give 48 points, ten give 228.
    if (grid->day) return {n.width + 400, 20.0 * std::max(count(grid->day->events.size()), 1) + 28};
    switch (grid->scope) {
    case CalendarScope::week: {
        const double width = n.width + 470;
        // The week's height depends on the width it is laid out in, so the width is settled first
        // and the same value goes to both.
        return {width, CalendarGridLayout::weekHeight(grid->days, width)};
    }
    // The height follows the number of weeks the days fall into: five give 19 × 5 + 40 = 135.
    case CalendarScope::month: return {n.width + 130, 19.0 * count(CalendarGridLayout::weeks(grid->days).size()) + 40};
    case CalendarScope::year: return {n.width + 300, 103};
    }
    return {n.width + 470, 0};
}

QSizeF shelfSize(const C& c, const NotchGeometry& n) {
    const int items = count(c.as<C::Shelf>()->items.size());
    // Only the fourth item widens the card: three need 216 points, below the floor of 250, while
    // four need 288, and further ones add nothing.
    return {n.width + 40 + std::max(250, 72 * std::min(items, 4)), items == 0 ? 56.0 : 100.0};
}

// The idle island is the notch itself, at least 32 points high; beside a
// notch its height is then the notch's, which IslandContent::size adds.
QSizeF idleSize(const C&, const NotchGeometry& n) {
    // With a notch only the part missing up to 32 is returned: a reserve of 24 gives 8, and one of
    // 38 gives 0.
    const double height = std::max(32.0, n.topReserve);
    return {n.width, n.hasNotch ? height - n.topReserve : height};
}

// Captions and progress are part of the key, so an enrolment moving from 0.5 to 0.6 gets a new
// one.
QString faceKey(const C& c) { return "face-" + phaseText(c.as<C::Face>()->phase); }
// Tracks whose texts measure the same width share a key, such as "pill-106"; the titles themselves
// do not enter it.
QString pillKey(const C& c) { return "pill-" + QString::number(qint64(widest(c.as<C::Pill>()->track))); }
QString expandedKey(const C& c) {
    return c.as<C::Expanded>()->showingLyrics ? QStringLiteral("expanded-lyrics") : QStringLiteral("expanded-details");
}
QString calendarGridKey(const C& c) {
    const auto* grid = c.as<C::CalendarGrid>();
    // Tested before the scope, as in calendarGridSize(), so the key names the same form that the
    // size was worked out for. Every day shares this one key.
    if (grid->day) return QStringLiteral("calendar-day");
    return "calendar-" + enumText(grid->scope);
}

// In the order of Kind.
// clang-format off
constexpr std::array kCards{
    //         kind               name            tab    radius  no notch capsule padding size               key
    IslandCard{Kind::face,          "face",          false, 28, 28, false, 14, faceSize,           faceKey},
    IslandCard{Kind::pill,          "pill",          false, 12, 15, true,  0,  pillSize,           pillKey},
    IslandCard{Kind::expanded,      "expanded",      true,  26, 26, false, 12, expandedSize,       expandedKey},
    IslandCard{Kind::battery,       "battery",       false, 24, 24, true,  12, fixed<300, 56>,     nullptr},
    IslandCard{Kind::level,         "level",         false, 20, 20, true,  10, fixed<230, 44>,     nullptr},
    IslandCard{Kind::agenda,        "agenda",        true,  24, 24, false, 14, agendaSize,         nullptr},
    IslandCard{Kind::event,         "event",         false, 24, 24, false, 12, eventSize,          nullptr},
    IslandCard{Kind::timer,         "timer",         true,  24, 24, false, 14, timerSize,          nullptr},
    IslandCard{Kind::clipboard,     "clipboard",     true,  24, 24, false, 14, clipboardSize,      nullptr},
    IslandCard{Kind::notifications, "notifications", true,  24, 24, false, 14, notificationsSize,  nullptr},
    IslandCard{Kind::calendarGrid,  "calendarGrid",  true,  24, 24, false, 14, calendarGridSize,   calendarGridKey},
    IslandCard{Kind::power,         "power",         false, 24, 24, false, 12, fixed<310, 56>,     nullptr},
    IslandCard{Kind::shelf,         "shelf",         true,  24, 24, false, 14, shelfSize,          nullptr},
    IslandCard{Kind::dropping,      "dropping",      false, 26, 26, false, 12, fixed<240, 108>,    nullptr},
    IslandCard{Kind::idle,          "idle",          false, 10, 10, true,  0,  idleSize,           nullptr},
    IslandCard{Kind::mirror,        "mirror",        true,  24, 24, false, 10, fixed<240, 156>,    nullptr},
};
// clang-format on
static_assert(kCards.size() == std::variant_size_v<IslandContent::Payload>, "one row per kind of content");

// Counting the rows would not notice two of them swapped, and of() would then return another
// kind's card. Being constexpr, this check stops the build instead.
constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < kCards.size(); ++i)
        if (kCards[i].kind != Kind(i)) return false;
    return true;
}
static_assert(inKindOrder(), "the rows follow the order of Kind");

}  // namespace

// The index is not checked, so `kind` must be one of the enum's own values. The reference points
// into a constant table and stays valid for the whole run.
const IslandCard& IslandCard::of(Kind kind) { return kCards[std::size_t(kind)]; }
