#pragma once

#include "model/IslandContent.h"
#include "model/IslandPhase.h"
#include "model/IslandSection.h"
#include "model/calendar/AgendaEvent.h"
#include "model/calendar/CalendarScope.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"
#include "model/widgets/BatteryReading.h"
#include "model/widgets/ClipItem.h"
#include "model/widgets/CopyMark.h"
#include "model/widgets/IslandNotification.h"
#include "model/widgets/IslandTimer.h"
#include "model/widgets/LevelHUD.h"
#include "model/widgets/LevelTrail.h"
#include "model/widgets/PowerReading.h"
#include "model/widgets/ShelfControl.h"
#include "model/widgets/ShelfItem.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class CalendarControl;
class ClipboardControl;
class NotificationsControl;
class Clock;
class ScanControl;
class TimerControl;
class UserDefaults;

// Declares one observable field: a getter and a setter that stores the value
// and tells observers (on every assignment, changed or not, as views and the
// calendar rely on seeing each write).
#define ISLAND_FIELD(Type, name, setter, tag)     \
public:                                           \
    const Type& name() const { return m_##name; } \
    void setter(Type value) {                     \
        m_##name = std::move(value);              \
        emit changed(Field::tag);                 \
    }                                             \
                                                  \
private:                                          \
    Type m_##name

// The one observable state of the island. Every controller writes its results
// here on the main thread; the panels and views read it. What the content
// depends on is a field here, settings and system state included, so every
// change that can move the island is announced. Not a singleton: the settings
// window makes preview instances, which read the remembered settings but
// never write them.
class IslandModel : public QObject, public ShelfControl {
    Q_OBJECT
public:
    enum class Field {
        phase,
        phaseStart,
        preview,
        shakes,
        nowPlaying,
        level,
        calendarDays,
        selectedDay,
        notifications,
        battery,
        showsBattery,
        wired,
        palette,
        lyrics,
        isLocked,
        musicOnLock,
        coverRevealed,
        revealedDisplay,
        coverEnlarged,
        isHovered,
        hoveredDisplay,
        scrubbing,
        timers,
        clipboard,
        calendar,
        scans,
        power,
        timer,
        timerRang,
        copied,
        clips,
        agenda,
        joinedEvent,
        eventPopup,
        shelf,
        isDropping,
        section,
        showsLyrics,
        showsCalendar,
        clipboardHistory,
        notificationsWidget,
        autoHide,
        cameraAvailable,
        timerPresets,
        calendarScope,
        notificationStoreReadable,
        lyricsOffset
    };
    Q_ENUM(Field)

    enum class Role { live, preview };

    // How a model starts: the session's lock state and the shelf remembered
    // from the last run (taken as they are, not written back).
    struct Start {
        bool isLocked;
        QList<ShelfItem> shelf;
    };

    // `clock` stamps the phase and the clearing of notifications; the live
    // model writes its settings to `defaults`, and every model reads
    // "showLyrics" from there at creation.
    IslandModel(Clock& clock, UserDefaults& defaults, Role role = Role::live, Start start = {},
                QObject* parent = nullptr);
    ~IslandModel() override;

    Role role() const { return m_role; }
    // The clock the model was made with, for the controllers that write it.
    Clock& clock() const { return m_clock; }

    // The face-scan phase; a different phase stamps phaseStart.
    const IslandPhase& phase() const { return m_phase; }
    void setPhase(IslandPhase phase);
    const QDateTime& phaseStart() const { return m_phaseStart; }

    ISLAND_FIELD(std::optional<QImage>, preview, setPreview, preview);
    ISLAND_FIELD(double, shakes, setShakes, shakes);
    ISLAND_FIELD(std::optional<NowPlaying>, nowPlaying, setNowPlaying, nowPlaying);

public:
    const std::optional<LevelHUD>& level() const { return m_level; }
    // Also notes the change, at the clock's present moment, in levelTrail().
    void setLevel(std::optional<LevelHUD> value);
    // The records shown since the level last appeared, for the card's glide.
    const LevelTrail& levelTrail() const { return m_levelTrail; }

private:
    std::optional<LevelHUD> m_level;

    ISLAND_FIELD(QList<AgendaDay>, calendarDays, setCalendarDays, calendarDays);
    ISLAND_FIELD(std::optional<AgendaDay>, selectedDay, setSelectedDay, selectedDay);
    ISLAND_FIELD(QList<IslandNotification>, notifications, setNotifications, notifications);
    ISLAND_FIELD(std::optional<BatteryReading>, battery, setBattery, battery);
    ISLAND_FIELD(bool, showsBattery, setShowsBattery, showsBattery);
    ISLAND_FIELD(std::optional<BatteryReading>, wired, setWired, wired);
    ISLAND_FIELD(std::optional<ArtworkPalette>, palette, setPalette, palette);
    ISLAND_FIELD(std::optional<Lyrics>, lyrics, setLyrics, lyrics);
    ISLAND_FIELD(bool, isLocked, setIsLocked, isLocked);
    ISLAND_FIELD(bool, musicOnLock, setMusicOnLock, musicOnLock);
    ISLAND_FIELD(bool, coverRevealed, setCoverRevealed, coverRevealed);
    ISLAND_FIELD(std::optional<quint32>, revealedDisplay, setRevealedDisplay, revealedDisplay);
    ISLAND_FIELD(bool, coverEnlarged, setCoverEnlarged, coverEnlarged);
    ISLAND_FIELD(bool, isHovered, setIsHovered, isHovered);
    ISLAND_FIELD(std::optional<quint32>, hoveredDisplay, setHoveredDisplay, hoveredDisplay);
    ISLAND_FIELD(std::optional<double>, scrubbing, setScrubbing, scrubbing);
    ISLAND_FIELD(std::optional<PowerReading>, power, setPower, power);
    ISLAND_FIELD(std::optional<IslandTimer>, timer, setTimer, timer);
    ISLAND_FIELD(bool, timerRang, setTimerRang, timerRang);

public:
    const std::optional<QUuid>& copied() const { return m_copied; }
    // Also notes the change, at the clock's present moment, in copyMark().
    void setCopied(std::optional<QUuid> value);
    // The "Copied" confirmation as it moves, for the clipboard card.
    const CopyMark& copyMark() const { return m_copyMark; }

private:
    std::optional<QUuid> m_copied;

    ISLAND_FIELD(QList<ClipItem>, clips, setClips, clips);
    ISLAND_FIELD(QList<AgendaEvent>, agenda, setAgenda, agenda);
    ISLAND_FIELD(std::optional<QString>, joinedEvent, setJoinedEvent, joinedEvent);
    ISLAND_FIELD(std::optional<QString>, eventPopup, setEventPopup, eventPopup);
    ISLAND_FIELD(bool, isDropping, setIsDropping, isDropping);
    ISLAND_FIELD(IslandSection, section, setSection, section);

    // What the content rule and the sizes read from elsewhere, kept current by
    // their owners: the settings "showCalendar", "clipboardHistory",
    // "notificationsWidget" and "islandAutoHide", whether a camera is there
    // for the mirror, the timer setter's preset count, the calendar grid's
    // scope, whether Notification Centre's database can be read, and the
    // user's "lyricsOffset" (the lyric clock reads the setting itself on every
    // frame; the field is here so that a change redraws a card that is not
    // moving, such as paused lyrics).
    ISLAND_FIELD(bool, showsCalendar, setShowsCalendar, showsCalendar);
    ISLAND_FIELD(bool, clipboardHistory, setClipboardHistory, clipboardHistory);
    ISLAND_FIELD(bool, notificationsWidget, setNotificationsWidget, notificationsWidget);
    ISLAND_FIELD(bool, autoHide, setAutoHide, autoHide);
    ISLAND_FIELD(bool, cameraAvailable, setCameraAvailable, cameraAvailable);
    ISLAND_FIELD(int, timerPresets, setTimerPresets, timerPresets);
    ISLAND_FIELD(CalendarScope, calendarScope, setCalendarScope, calendarScope);
    ISLAND_FIELD(bool, notificationStoreReadable, setNotificationStoreReadable, notificationStoreReadable);
    ISLAND_FIELD(double, lyricsOffset, setLyricsOffset, lyricsOffset);

public:
    // Weak links to the controllers the views call; set once at launch.
    // A link reads as none once its controller is gone.
    TimerControl* timers() const;
    void setTimers(TimerControl* controller);
    ClipboardControl* clipboard() const;
    void setClipboard(ClipboardControl* controller);
    CalendarControl* calendar() const;
    void setCalendar(CalendarControl* controller);
    ScanControl* scans() const;
    void setScans(ScanControl* controller);
    NotificationsControl* notificationsControl() const;
    void setNotificationsControl(NotificationsControl* controller);

    // The shelf, newest first, at most kShelfLimit items (more are cut from
    // the end); every assignment stores the bookmarks (live model only).
    const QList<ShelfItem>& shelf() const { return m_shelf; }
    void setShelf(QList<ShelfItem> items);
    // The settings file holds every bookmark and is rewritten at each change
    // of any setting: the shelf keeps its newest this many.
    static constexpr qsizetype kShelfLimit = 500;

    // Lyrics or track details in the expanded card; every assignment is stored.
    bool showsLyrics() const { return m_showsLyrics; }
    void setShowsLyrics(bool value);

    // What the island shows, worked out afresh from the fields at every call;
    // nothing is cached or changed.

    // The tabs offered, in display order; always holds files and timer.
    QList<IslandSection> sections() const;
    // The chosen section when it is offered, otherwise the first tab offered.
    // The choice itself is kept, so it returns once its tab is back.
    IslandSection shownSection() const;
    // The agenda event the pop-up announces, unless its meeting was joined.
    std::optional<AgendaEvent> imminent() const;
    // The one content to show; `hovered` is whether the pointer is over the
    // island being drawn (the caller knows which island that is).
    IslandContent content(bool hovered) const;

    // Whether the pointer is over the island on this display (an island with
    // no display matches a hover with none).
    bool isHoveredOn(std::optional<quint32> display) const { return m_isHovered && m_hoveredDisplay == display; }

    // Puts dropped files not yet on the shelf at its front and opens the files
    // tab. Only what ShelvableFile takes becomes a chip; past kShelfLimit the
    // newest are kept. What was left out, and why, is logged.
    void add(const QList<QUrl>& urls);
    // Takes a file off the shelf (and rewrites the bookmarks even when none matched).
    void remove(const ShelfItem& item) override;
    // Empties the shelf (the card's "Clear").
    void clearShelf() override { setShelf({}); }
    // The user joined this event's meeting: no more announcements, hover ends.
    void joined(const AgendaEvent& event);
    // Shakes the island once.
    void shake();
    // Hides every notification shown so far.
    void clearNotifications();

signals:
    // Emitted after every assignment of a field.
    void changed(IslandModel::Field field);

private:
    bool writesSettings() const { return m_role == Role::live; }
    // Each time the files tab comes into view, takes the files gone from
    // disk off the shelf; they are looked for in the background.
    void shelfMayShow();
    void dropGone(const QList<QUrl>& gone);

    // A controller link: the interface, valid while its object lives.
    template <class Control>
    struct Link {
        Control* control = nullptr;
        QPointer<QObject> object;
        Control* get() const { return object ? control : nullptr; }
        void set(Control* to) {
            control = to;
            object = dynamic_cast<QObject*>(to);
        }
    };

    Clock& m_clock;
    UserDefaults& m_defaults;
    Role m_role;
    IslandPhase m_phase;
    QDateTime m_phaseStart;
    Link<TimerControl> m_timers;
    Link<ClipboardControl> m_clipboard;
    Link<CalendarControl> m_calendar;
    Link<ScanControl> m_scans;
    Link<NotificationsControl> m_notificationsControl;
    QList<ShelfItem> m_shelf;
    bool m_shelfShown = false;
    bool m_showsLyrics = true;
    LevelTrail m_levelTrail;
    CopyMark m_copyMark;
};

#undef ISLAND_FIELD
