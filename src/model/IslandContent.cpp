#include "model/IslandContent.h"

#include "calendar/CalendarGridView.h"
#include "calendar/CalendarScope.h"
#include "platform/Host.h"
#include "ui/TextMeasurer.h"
#include "widgets/NotificationStore.h"
#include "widgets/TimerSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// The pill's text measuring: one line, the font as its only attribute, raised
// to the next whole point. No cache; the pill measures its two texts afresh.
namespace PillMetrics {

double width(const QString& text, const QFont& font) {
    if (text.isEmpty()) return 0;
    return std::ceil(TextMeasurer::current().width(text, font));
}

}  // namespace PillMetrics

// The wider of the pill's title and artist, plus 6.
double widest(const NowPlaying& track) {
    const double title = PillMetrics::width(track.title, TextMeasurer::systemFont(11, QFont::DemiBold));
    const double artist = PillMetrics::width(track.artist, TextMeasurer::systemFont(9.5, QFont::Normal));
    return std::max(title, artist) + 6;
}

// The pill's width on a screen without a notch (the notch's width is not added).
double pillWidthWithoutNotch(const NowPlaying& track) {
    const double w = widest(track);
    if (w <= 70) return 169;
    if (w > 420) return 519;
    return w + 99;
}

int count(qsizetype n) { return int(n); }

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

}  // namespace

bool IslandContent::Clipboard::operator==(const Clipboard& other) const {
    return std::equal(clips.begin(), clips.end(), other.clips.begin(), other.clips.end(),
                      [](const ClipItem& a, const ClipItem& b) {
                          return a.id == b.id && a.text == b.text && a.copied == b.copied;
                      });
}

QString IslandContent::name(Kind kind) {
    switch (kind) {
    case Kind::face: return QStringLiteral("face");
    case Kind::pill: return QStringLiteral("pill");
    case Kind::expanded: return QStringLiteral("expanded");
    case Kind::battery: return QStringLiteral("battery");
    case Kind::level: return QStringLiteral("level");
    case Kind::agenda: return QStringLiteral("agenda");
    case Kind::event: return QStringLiteral("event");
    case Kind::timer: return QStringLiteral("timer");
    case Kind::clipboard: return QStringLiteral("clipboard");
    case Kind::notifications: return QStringLiteral("notifications");
    case Kind::calendarGrid: return QStringLiteral("calendarGrid");
    case Kind::power: return QStringLiteral("power");
    case Kind::shelf: return QStringLiteral("shelf");
    case Kind::dropping: return QStringLiteral("dropping");
    case Kind::idle: return QStringLiteral("idle");
    case Kind::mirror: return QStringLiteral("mirror");
    }
    return QStringLiteral("idle");
}

bool IslandContent::isTabContent() const {
    switch (kind()) {
    case Kind::expanded:
    case Kind::agenda:
    case Kind::timer:
    case Kind::clipboard:
    case Kind::notifications:
    case Kind::calendarGrid:
    case Kind::shelf:
    case Kind::mirror:
        return true;
    default:
        return false;
    }
}

QSizeF IslandContent::size(const NotchGeometry& notch, int tabs) const {
    const double W = notch.width;
    const double T = notch.topReserve;
    const bool notched = notch.hasNotch;

    if (kind() == Kind::idle) return {W, std::max(32.0, T)};

    double width = 0;
    double height = 0;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Face>) {
                const bool enrolling = c.phase.kind == IslandPhase::Kind::enrolling;
                width = W + (enrolling ? 180 : 72);
                height = enrolling ? 196 : 108;
            } else if constexpr (std::is_same_v<C, Pill>) {
                width = notched ? W + 104 : pillWidthWithoutNotch(c.track);
                height = notched ? 0 : 32;
            } else if constexpr (std::is_same_v<C, Expanded>) {
                width = W + (c.showingLyrics ? 470 : 392);
                height = c.showingLyrics ? (notched ? 182 : 192) : 130;
            } else if constexpr (std::is_same_v<C, Battery>) {
                width = W + 300;
                height = 56;
            } else if constexpr (std::is_same_v<C, Level>) {
                width = W + 230;
                height = 44;
            } else if constexpr (std::is_same_v<C, Agenda>) {
                width = W + 420;
                height = 21 * std::clamp(count(c.events.size()), 1, 4) + 30;
            } else if constexpr (std::is_same_v<C, Event>) {
                width = W + (c.event.join ? 400 : 330);
                height = 56;
            } else if constexpr (std::is_same_v<C, Timer>) {
                if (c.timer) {
                    width = W + 280;
                    height = 52;
                } else {
                    const int p = count(TimerSettings::presets(Host::current().defaults()).size());
                    width = W + std::max(48 * std::min(p, 7) + 28, 300);
                    height = 124;
                }
            } else if constexpr (std::is_same_v<C, Clipboard>) {
                width = W + 420;
                height = 26 * std::clamp(count(c.clips.size()), 1, 4) + 26;
            } else if constexpr (std::is_same_v<C, Notifications>) {
                width = W + 440;
                const int n = count(c.notes.size());
                if (n > 0)
                    height = 26 * std::min(n, 4) + 22;
                else
                    height = NotificationStore::isReadable() ? 26 : 44;  // room for the Full Disk Access hint
            } else if constexpr (std::is_same_v<C, CalendarGrid>) {
                if (c.day) {
                    width = W + 400;
                    height = 20 * std::max(count(c.day->events.size()), 1) + 28;
                } else {
                    switch (CalendarScopes::current()) {
                    case CalendarScope::week:
                        width = W + 470;
                        height = CalendarGridView::weekHeight(c.days, width);
                        break;
                    case CalendarScope::month:
                        width = W + 130;
                        height = 19 * count(CalendarGridView::weeks(c.days).size()) + 40;
                        break;
                    case CalendarScope::year:
                        width = W + 300;
                        height = 103;
                        break;
                    }
                }
            } else if constexpr (std::is_same_v<C, Power>) {
                width = W + 310;
                height = 56;
            } else if constexpr (std::is_same_v<C, Shelf>) {
                const int n = count(c.items.size());
                width = W + 40 + std::max(250, 72 * std::min(n, 4));
                height = n == 0 ? 56 : 100;
            } else if constexpr (std::is_same_v<C, Dropping>) {
                width = W + 240;
                height = 108;
            } else if constexpr (std::is_same_v<C, Mirror>) {
                width = W + 240;
                height = 156;
            }
        },
        m_payload);

    const bool tab = isTabContent();
    if (notched)
        height += T;
    else if (tab)
        height += 26;  // the tab strip's row

    if (tab && notched) {
        // Beside the notch the tab strip needs room on both sides.
        const double strip = tabs < 2 ? 0 : 2.0 * (22 * tabs + 4 * (tabs - 1) + 14 + 10);
        width = std::max(width, W + strip);
    }
    return {width, height};
}

QString IslandContent::layoutKey() const {
    switch (kind()) {
    case Kind::face: return "face-" + phaseText(as<Face>()->phase);
    case Kind::pill: return "pill-" + QString::number(qint64(widest(as<Pill>()->track)));
    case Kind::expanded:
        return as<Expanded>()->showingLyrics ? QStringLiteral("expanded-lyrics") : QStringLiteral("expanded-details");
    case Kind::calendarGrid: {
        if (as<CalendarGrid>()->day) return QStringLiteral("calendar-day");
        return "calendar-" + CalendarScopes::text(CalendarScopes::current());
    }
    default: return name();
    }
}
