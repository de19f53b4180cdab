#pragma once

#include "model/IslandPhase.h"
#include "model/NotchGeometry.h"
#include "model/calendar/AgendaEvent.h"
#include "model/calendar/CalendarScope.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/NowPlaying.h"
#include "model/widgets/BatteryReading.h"
#include "model/widgets/ClipItem.h"
#include "model/widgets/CopyMark.h"
#include "model/widgets/IslandNotification.h"
#include "model/widgets/IslandTimer.h"
#include "model/widgets/LevelHUD.h"
#include "model/widgets/LevelTrail.h"
#include "model/widgets/PowerReading.h"
#include "model/widgets/ShelfItem.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

class TimerControl;
class NotificationsControl;
class ShelfControl;
class ClipboardControl;

// The one thing an island shows, with what its view needs. Two contents are
// equal when they are the same case with equal payloads, every field of the
// records inside compared (clipboard items too, though they are otherwise
// equal by id alone), so a view watching the content sees every change; the
// records of how a card moved to what it shows (a level's trail, the copy
// mark) change only with it and are left out.
class IslandContent {
public:
    // Cases in declaration order.
    enum class Kind {
        face,
        pill,
        expanded,
        battery,
        level,
        agenda,
        event,
        timer,
        clipboard,
        notifications,
        calendarGrid,
        power,
        shelf,
        dropping,
        idle,
        mirror
    };

    struct Face {
        IslandPhase phase;
        bool operator==(const Face&) const = default;
    };
    struct Pill {
        NowPlaying track;
        bool operator==(const Pill&) const = default;
    };
    struct Expanded {
        NowPlaying track;
        std::optional<Lyrics> lyrics;
        bool showingLyrics = false;
        bool operator==(const Expanded&) const = default;
    };
    struct Battery {
        BatteryReading reading;
        bool operator==(const Battery&) const = default;
    };
    struct Level {
        LevelHUD hud;
        // The records shown since the card appeared, for its glide. Not
        // compared: it tells how the card came to show `hud`, and changes
        // only with it.
        LevelTrail trail;
        bool operator==(const Level& other) const { return hud == other.hud; }
    };
    struct Agenda {
        QList<AgendaEvent> events;
        bool operator==(const Agenda&) const = default;
    };
    struct Event {
        AgendaEvent event;
        bool operator==(const Event&) const = default;
    };
    struct Timer {
        std::optional<IslandTimer> timer;
        int presets = 7;  // the setter's preset buttons
        // The engine the card's buttons call; none (a preview) leaves them inert.
        TimerControl* control = nullptr;
        bool operator==(const Timer&) const = default;
    };
    struct Clipboard {
        QList<ClipItem> clips;
        std::optional<QUuid> copied;  // the row copied back a moment ago
        // The confirmation as it moves on and off the rows; not compared, as
        // it changes only with `copied`.
        CopyMark mark;
        // The history the card's rows copy back through; none (a preview) leaves them inert.
        ClipboardControl* control = nullptr;
        bool operator==(const Clipboard& other) const;
    };
    struct Notifications {
        QList<IslandNotification> notes;
        // Whether Notification Centre's database can be read; an empty list
        // without it makes room for the Full Disk Access hint.
        bool storeReadable = false;
        // The widget the card's buttons call; none (a preview) leaves them inert.
        NotificationsControl* control = nullptr;
        bool operator==(const Notifications&) const = default;
    };
    struct CalendarGrid {
        QList<AgendaDay> days;
        std::optional<AgendaDay> day;
        CalendarScope scope = CalendarScope::week;
        bool operator==(const CalendarGrid&) const = default;
    };
    struct Power {
        PowerReading reading;
        bool operator==(const Power&) const = default;
    };
    struct Shelf {
        QList<ShelfItem> items;
        // The shelf the card's buttons change; none (a bare content) leaves them inert.
        // Not compared: it names where the items live, not what is shown.
        ShelfControl* control = nullptr;
        bool operator==(const Shelf& other) const { return items == other.items; }
    };
    struct Dropping {
        int count = 0;
        bool operator==(const Dropping&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Mirror {
        bool operator==(const Mirror&) const = default;
    };

    // The alternatives in the order of Kind.
    using Payload = std::variant<Face, Pill, Expanded, Battery, Level, Agenda, Event, Timer, Clipboard, Notifications,
                                 CalendarGrid, Power, Shelf, Dropping, Idle, Mirror>;

    IslandContent() : m_payload(Idle{}) {}
    explicit IslandContent(Payload payload) : m_payload(std::move(payload)) {}

    static IslandContent face(IslandPhase phase) { return IslandContent(Face{std::move(phase)}); }
    static IslandContent pill(NowPlaying track) { return IslandContent(Pill{std::move(track)}); }
    static IslandContent expanded(NowPlaying track, std::optional<Lyrics> lyrics, bool showingLyrics) {
        return IslandContent(Expanded{std::move(track), std::move(lyrics), showingLyrics});
    }
    static IslandContent battery(BatteryReading reading) { return IslandContent(Battery{std::move(reading)}); }
    // Without a trail the card stands still at `hud`.
    static IslandContent level(LevelHUD hud, std::optional<LevelTrail> trail = std::nullopt) {
        LevelTrail glide = trail ? std::move(*trail) : LevelTrail(hud);
        return IslandContent(Level{.hud = std::move(hud), .trail = std::move(glide)});
    }
    static IslandContent agenda(QList<AgendaEvent> events) { return IslandContent(Agenda{std::move(events)}); }
    static IslandContent event(AgendaEvent event) { return IslandContent(Event{std::move(event)}); }
    static IslandContent timer(std::optional<IslandTimer> timer, int presets = 7, TimerControl* control = nullptr) {
        return IslandContent(Timer{std::move(timer), presets, control});
    }
    static IslandContent clipboard(QList<ClipItem> clips, std::optional<QUuid> copied = std::nullopt,
                                   ClipboardControl* control = nullptr, std::optional<CopyMark> mark = std::nullopt) {
        CopyMark moving = mark ? std::move(*mark) : CopyMark(copied);
        return IslandContent(
            Clipboard{.clips = std::move(clips), .copied = copied, .mark = std::move(moving), .control = control});
    }
    static IslandContent notifications(QList<IslandNotification> notes, bool storeReadable = false,
                                       NotificationsControl* control = nullptr) {
        return IslandContent(Notifications{std::move(notes), storeReadable, control});
    }
    static IslandContent calendarGrid(QList<AgendaDay> days, std::optional<AgendaDay> day,
                                      CalendarScope scope = CalendarScope::week) {
        return IslandContent(CalendarGrid{std::move(days), std::move(day), scope});
    }
    static IslandContent power(PowerReading reading) { return IslandContent(Power{reading}); }
    static IslandContent shelf(QList<ShelfItem> items, ShelfControl* control = nullptr) {
        return IslandContent(Shelf{std::move(items), control});
    }
    static IslandContent dropping(int count) { return IslandContent(Dropping{count}); }
    static IslandContent idle() { return IslandContent(Idle{}); }
    static IslandContent mirror() { return IslandContent(Mirror{}); }

    Kind kind() const { return Kind(m_payload.index()); }
    // The kind whose payload is P, known to the compiler.
    template <class P>
    static constexpr Kind kindOf() {
        return Kind(indexOf<P>(static_cast<Payload*>(nullptr)));
    }
    const Payload& payload() const { return m_payload; }
    // The payload when the content is of that case, otherwise nullptr.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&m_payload);
    }

    // The case's name ("face", "calendarGrid", …).
    static QString name(Kind kind);
    QString name() const { return name(kind()); }

    // Whether the content is one of the hovered island's tabs; those get room
    // for the tab strip.
    bool isTabContent() const;

    // The island's size in points for this content on a screen with that
    // notch, when `tabs` tabs are offered. Reads only the payload; measures
    // the pill's texts with the current TextMeasurer.
    QSizeF size(const NotchGeometry& notch, int tabs) const;

    // A short name of the content's layout; the island's resize animation is
    // keyed on it, so it changes exactly when the layout does.
    QString layoutKey() const;

    bool operator==(const IslandContent&) const = default;

private:
    template <class P, class... Ts>
    static constexpr std::size_t indexOf(std::variant<Ts...>*) {
        static_assert((std::is_same_v<P, Ts> || ...), "not a payload of IslandContent");
        std::size_t index = 0;
        bool found = false;
        ((found = found || std::is_same_v<P, Ts>, index += found ? 0 : 1), ...);
        return index;
    }

    Payload m_payload;
};

// Kind names the payload's alternative by its index: each enumerator must
// stand where its payload stands in the variant.
static_assert(IslandContent::kindOf<IslandContent::Face>() == IslandContent::Kind::face);
static_assert(IslandContent::kindOf<IslandContent::Pill>() == IslandContent::Kind::pill);
static_assert(IslandContent::kindOf<IslandContent::Expanded>() == IslandContent::Kind::expanded);
static_assert(IslandContent::kindOf<IslandContent::Battery>() == IslandContent::Kind::battery);
static_assert(IslandContent::kindOf<IslandContent::Level>() == IslandContent::Kind::level);
static_assert(IslandContent::kindOf<IslandContent::Agenda>() == IslandContent::Kind::agenda);
static_assert(IslandContent::kindOf<IslandContent::Event>() == IslandContent::Kind::event);
static_assert(IslandContent::kindOf<IslandContent::Timer>() == IslandContent::Kind::timer);
static_assert(IslandContent::kindOf<IslandContent::Clipboard>() == IslandContent::Kind::clipboard);
static_assert(IslandContent::kindOf<IslandContent::Notifications>() == IslandContent::Kind::notifications);
static_assert(IslandContent::kindOf<IslandContent::CalendarGrid>() == IslandContent::Kind::calendarGrid);
static_assert(IslandContent::kindOf<IslandContent::Power>() == IslandContent::Kind::power);
static_assert(IslandContent::kindOf<IslandContent::Shelf>() == IslandContent::Kind::shelf);
static_assert(IslandContent::kindOf<IslandContent::Dropping>() == IslandContent::Kind::dropping);
static_assert(IslandContent::kindOf<IslandContent::Idle>() == IslandContent::Kind::idle);
static_assert(IslandContent::kindOf<IslandContent::Mirror>() == IslandContent::Kind::mirror);
static_assert(std::variant_size_v<IslandContent::Payload> == std::size_t(IslandContent::Kind::mirror) + 1,
              "one payload per kind, the last kind last");
