/*
 * Keeps the fields of one island and works out from them, by a fixed order of precedence, the
 * single content to show. A setter stores its value before it emits changed(), so a listener that
 * calls content() already sees the new value. After construction the shelf changes only through
 * setShelf(), which limits it, announces it and, on a live model, saves the bookmarks. The model
 * also listens to its own signal to notice the files tab coming into view; a background task then
 * looks for vanished files, and its result goes back to the main thread before the shelf is
 * touched.
 */
#include "model/IslandModel.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "model/ScanControl.h"
#include "model/calendar/CalendarControl.h"
#include "model/widgets/ClipboardControl.h"
#include "model/widgets/NotificationsControl.h"
#include "model/widgets/TimerControl.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/files/Bookmarks.h"
#include "platform/files/ShelvableFile.h"
#include "ui/FrameTime.h"

#include <QSet>

#include <algorithm>

IslandModel::IslandModel(Clock& clock, UserDefaults& defaults, Role role, Start start, QObject* parent)
    : QObject(parent),
      m_preview(),
      m_shakes(0),
      m_showsBattery(false),
      m_isLocked(start.isLocked),
      m_musicOnLock(true),
      m_coverRevealed(false),
      m_coverEnlarged(false),
      m_isHovered(false),
      m_timerRang(false),
      m_isDropping(false),
      m_section(IslandSection::music),
      m_showsCalendar(false),
      m_clipboardHistory(false),
      m_notificationsWidget(true),
      m_autoHide(false),
      m_cameraAvailable(false),
      m_timerPresets(7),
      m_calendarScope(CalendarScope::week),
      m_notificationStoreReadable(false),
      m_lyricsOffset(0.0),
      m_clock(clock),
      m_defaults(defaults),
      m_role(role),
      m_phaseStart(clock.now()),
      m_shelf(std::move(start.shelf)),
      m_showsLyrics(Settings::showLyrics.read(defaults, true)) {
    // Cut in place instead of through setShelf(), which would announce the shelf and write the
    // bookmarks back.
    if (m_shelf.size() > kShelfLimit) m_shelf.resize(kShelfLimit);
    // The setters of these three fields only store and emit, so this connection is what runs the
    // check when one of them is written.
    connect(this, &IslandModel::changed, this, [this](Field field) {
        if (field == Field::isHovered || field == Field::section || field == Field::hoveredDisplay) shelfMayShow();
    });
}

IslandModel::~IslandModel() = default;

void IslandModel::setPhase(IslandPhase phase) {
    // Has to be compared before the move below replaces the old phase. An equal phase is still
    // announced but keeps its earlier start time.
    const bool different = !(phase == m_phase);
    m_phase = std::move(phase);
    emit changed(Field::phase);
    if (different) {
        m_phaseStart = m_clock.now();
        emit changed(Field::phaseStart);
    }
}

// A level that appears starts where it is; one that goes keeps its trail, so
// the band's compact card fades out as it was.
void IslandModel::setLevel(std::optional<LevelHUD> value) {
    const double now = FrameTime::of(m_clock.now());
    // Reads the old level, so it must run before m_level is replaced. For the values A, B, none, C
    // the trail starts at A, takes B, is left alone by none, and starts again at C.
    if (value && !m_level)
        m_levelTrail = LevelTrail(*value, now);
    else if (value)
        m_levelTrail.add(*value, now);
    m_level = std::move(value);
    emit changed(Field::level);
}

void IslandModel::setCopied(std::optional<QUuid> value) {
    // The mark is given the value first, because the next statement moves it away.
    m_copyMark.set(value, FrameTime::of(m_clock.now()));
    m_copied = std::move(value);
    emit changed(Field::copied);
}

TimerControl* IslandModel::timers() const { return m_timers.get(); }
// Link::set casts the interface to QObject, which needs the interface's full definition, included
// above. An object that is not a QObject leaves the link's guard null, so it reads back as none.
void IslandModel::setTimers(TimerControl* controller) {
    m_timers.set(controller);
    emit changed(Field::timers);
}
ClipboardControl* IslandModel::clipboard() const { return m_clipboard.get(); }
void IslandModel::setClipboard(ClipboardControl* controller) {
    m_clipboard.set(controller);
    emit changed(Field::clipboard);
}
CalendarControl* IslandModel::calendar() const { return m_calendar.get(); }
void IslandModel::setCalendar(CalendarControl* controller) {
    m_calendar.set(controller);
    emit changed(Field::calendar);
}
NotificationsControl* IslandModel::notificationsControl() const { return m_notificationsControl.get(); }
void IslandModel::setNotificationsControl(NotificationsControl* controller) {
    m_notificationsControl.set(controller);
    emit changed(Field::notifications);
}
ScanControl* IslandModel::scans() const { return m_scans.get(); }
void IslandModel::setScans(ScanControl* controller) {
    m_scans.set(controller);
    emit changed(Field::scans);
}

void IslandModel::setShelf(QList<ShelfItem> items) {
    // New items stand at the front, so cutting the end drops the oldest.
    if (items.size() > kShelfLimit) items.resize(kShelfLimit);
    m_shelf = std::move(items);
    emit changed(Field::shelf);
    if (!writesSettings()) return;
    QVariantList bookmarks;
    // A file for which no bookmark can be made stays on the shelf for this run but is missing from
    // the stored list.
    for (const auto& item : m_shelf)
        if (auto data = Bookmarks::make(item.url)) bookmarks.append(*data);
    Settings::shelfBookmarks.write(m_defaults, bookmarks);
}

void IslandModel::setShowsLyrics(bool value) {
    m_showsLyrics = value;
    emit changed(Field::showsLyrics);
    if (writesSettings()) Settings::showLyrics.write(m_defaults, value);
}

void IslandModel::add(const QList<QUrl>& urls) {
    // Starts with the shelf's files and grows with each one taken, so a file named twice in one
    // drop is added once.
    QSet<QUrl> seen;
    for (const auto& item : m_shelf) seen.insert(item.url);
    QList<ShelfItem> added;
    qsizetype refused = 0;
    qsizetype beyond = 0;
    for (const auto& url : urls) {
        // Tested before the limit, so a file already on the shelf counts neither as refused nor as
        // beyond the limit.
        if (seen.contains(url)) continue;
        // Past the limit nothing more is looked at: a drop of many
        // thousand files costs no more than one of a full shelf.
        if (added.size() == kShelfLimit) {
            ++beyond;
            continue;
        }
        if (!ShelvableFile::at(url)) {
            ++refused;
            continue;
        }
        seen.insert(url);
        added.append(ShelfItem{QUuid::createUuid(), url});
    }
    if (refused > 0)
        ScanLog::write(QStringLiteral("shelf: left out %1 — not a file or folder that can be read").arg(refused));
    // A drop that brings nothing new ends here: the shelf is not rewritten and the chosen tab
    // stays.
    if (added.isEmpty()) return;
    const auto count = added.size();
    QList<ShelfItem> kept = added + m_shelf;
    // Counts the old items that setShelf() is about to cut. With 499 on the shelf and 3 added,
    // kept holds 502, so beyond grows by 2 and the two oldest go.
    beyond += std::max<qsizetype>(0, kept.size() - kShelfLimit);
    setShelf(std::move(kept));
    ScanLog::write(QStringLiteral("shelf: added %1 — %2 on the shelf").arg(count).arg(m_shelf.size()));
    if (beyond > 0)
        ScanLog::write(
            QStringLiteral("shelf: left out %1 — the shelf keeps the newest %2").arg(beyond).arg(kShelfLimit));
    // Comes after setShelf(), so that the check this triggers on a hovered island already sees the
    // new files.
    setSection(IslandSection::files);
}

void IslandModel::shelfMayShow() {
    const bool shown = m_isHovered && shownSection() == IslandSection::files;
    const bool appears = shown && !m_shelfShown;
    // Stored before the early return, so that hiding the tab is noted too and its next appearance
    // counts as new. While the tab stays in view, further writes start no second check.
    m_shelfShown = shown;
    if (!appears || m_shelf.isEmpty()) return;
    // The task gets its own copy of the addresses, as m_shelf belongs to the main thread. The
    // clock is captured as a plain pointer and must outlive the task; the model may go sooner, and
    // its QPointer is tested only back on the main thread.
    QList<QUrl> urls;
    urls.reserve(m_shelf.size());
    for (const auto& item : m_shelf) urls.append(item.url);
    // A file on a slow or hung disk must not stall the island.
    m_clock.inBackground([clock = &m_clock, self = QPointer(this), urls = std::move(urls)] {
        QList<QUrl> gone;
        for (const auto& url : urls)
            if (!ShelvableFile::at(url)) gone.append(url);
        if (gone.isEmpty()) return;
        clock->onMain([self, gone = std::move(gone)] {
            if (self) self->dropGone(gone);
        });
    });
}

void IslandModel::dropGone(const QList<QUrl>& gone) {
    // Matched against the shelf as it is now, which may have changed during the check: files added
    // meanwhile stay, and ones already removed are not counted.
    const QSet<QUrl> leaving(gone.begin(), gone.end());
    QList<ShelfItem> kept;
    for (const auto& item : m_shelf)
        if (!leaving.contains(item.url)) kept.append(item);
    const qsizetype taken = m_shelf.size() - kept.size();
    // Without a match nothing is announced or stored.
    if (taken == 0) return;
    setShelf(std::move(kept));
    ScanLog::write(
        QStringLiteral("shelf: took off %1 gone from disk — %2 on the shelf").arg(taken).arg(m_shelf.size()));
}

void IslandModel::remove(const ShelfItem& item) {
    QList<ShelfItem> kept;
    // Compares ids, not addresses, unlike add() and dropGone().
    for (const auto& existing : m_shelf)
        if (existing.id != item.id) kept.append(existing);
    setShelf(std::move(kept));
}

void IslandModel::joined(const AgendaEvent& event) {
    // Clearing the pop-up alone would let the same event be announced again. The remembered id
    // makes imminent() answer none for it even if the pop-up is set once more.
    setJoinedEvent(event.id);
    setEventPopup(std::nullopt);
    setIsHovered(false);
}

void IslandModel::shake() { setShakes(m_shakes + 1); }

void IslandModel::clearNotifications() {
    // A preview model empties only its own list and leaves the stored time alone.
    if (writesSettings()) Settings::notificationsClearedAt.write(m_defaults, m_clock.now());
    setNotifications({});
}

// The order matters beyond display, as shownSection() falls back to the first entry: music while
// there is a track, otherwise files.
QList<IslandSection> IslandModel::sections() const {
    QList<IslandSection> offered;
    if (m_nowPlaying) offered.append(IslandSection::music);
    offered.append(IslandSection::files);
    if (m_showsCalendar && !m_agenda.isEmpty()) offered.append(IslandSection::calendar);
    offered.append(IslandSection::timer);
    if (m_cameraAvailable) offered.append(IslandSection::mirror);
    if (m_clipboardHistory) offered.append(IslandSection::clipboard);
    if (m_notificationsWidget) offered.append(IslandSection::notifications);
    return offered;
}

IslandSection IslandModel::shownSection() const {
    const auto offered = sections();
    // If music is chosen and the track goes away, files is shown while m_section still says music.
    if (offered.contains(m_section)) return m_section;
    return offered.isEmpty() ? IslandSection::files : offered.first();
}

std::optional<AgendaEvent> IslandModel::imminent() const {
    if (!m_eventPopup) return std::nullopt;
    if (m_joinedEvent && *m_joinedEvent == *m_eventPopup) return std::nullopt;
    // The pop-up holds only an id, so an event that has left the agenda is no longer announced.
    for (const auto& event : m_agenda)
        if (event.id == *m_eventPopup) return event;
    return std::nullopt;
}

IslandContent IslandModel::content(bool hovered) const {
    // The first rule that applies wins. A face scan, the locked state and a
    // drag win even over a hovered island; the cards below give way to it.
    if (!m_phase.isIdle()) return IslandContent::face(m_phase);
    // Hovering an unlocked island puts the level aside in favour of the tabs; on a locked one the
    // level shows either way.
    if (m_level && (!hovered || m_isLocked)) return IslandContent::level(*m_level, m_levelTrail);
    // Both paths return, so none of the rules below can show tabs, events or notifications on a
    // locked island.
    if (m_isLocked) {
        // Only the track that was playing, paused or not, whatever autohide says.
        if (m_musicOnLock && m_nowPlaying) return IslandContent::pill(*m_nowPlaying);
        return IslandContent::idle();
    }
    if (m_isDropping) return IslandContent::dropping(int(m_shelf.size()));
    if (const auto event = imminent()) {
        // When hovered with another tab chosen, neither return applies and the rules go on to that
        // tab.
        if (!hovered) return IslandContent::event(*event);
        // The chosen tab, not the one shown: the announcement opens the agenda
        // only for someone who went to the calendar.
        if (m_section == IslandSection::calendar) return IslandContent::agenda(m_agenda);
    }
    if (m_power && !hovered) return IslandContent::power(*m_power);
    if (m_timerRang && !hovered) return IslandContent::timer(m_timer, m_timerPresets, timers());
    if (m_showsBattery && !hovered) {
        // The wired reading goes before the battery's own; with neither set, the later rules
        // decide.
        if (m_wired) return IslandContent::battery(*m_wired);
        if (m_battery) return IslandContent::battery(*m_battery);
    }
    if (hovered) {
        switch (shownSection()) {
        case IslandSection::music:
            if (m_nowPlaying) {
                // Unsynced or empty lyrics are still handed to the card, but the flag stays false
                // and keeps it on the track details.
                const bool showingLyrics =
                    m_showsLyrics && m_lyrics && m_lyrics->isSynced && !m_lyrics->lines.isEmpty();
                return IslandContent::expanded(*m_nowPlaying, m_lyrics, showingLyrics);
            }
            break;
        case IslandSection::files:
            // The card's buttons change this model's shelf, whichever model it is.
            return IslandContent::shelf(m_shelf, const_cast<IslandModel*>(this));
        case IslandSection::calendar:
            return IslandContent::calendarGrid(m_calendarDays, m_selectedDay, m_calendarScope);
        case IslandSection::notifications:
            return IslandContent::notifications(m_notifications, m_notificationStoreReadable, notificationsControl());
        case IslandSection::timer: return IslandContent::timer(m_timer, m_timerPresets, timers());
        case IslandSection::clipboard: return IslandContent::clipboard(m_clips, m_copied, clipboard(), m_copyMark);
        case IslandSection::mirror: return IslandContent::mirror();
        }
    }
    // A paused track keeps its pill unless autohide is on; then the island goes idle.
    if (m_nowPlaying && (m_nowPlaying->isPlaying || !m_autoHide)) return IslandContent::pill(*m_nowPlaying);
    return IslandContent::idle();
}
