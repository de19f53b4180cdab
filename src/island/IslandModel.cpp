/*
 * Holds the state an island shows and announces changes to it. The setters here store the value
 * first and then emit changed() with the field's name, so a listener reading back sees the new
 * value. The shelf, the lyrics switch and the time notifications were cleared also go to the user
 * defaults, but only from a model for which writesSettings() holds. The larger actions, such as
 * adding files or joining an event, are built from these setters.
 */
#include "island/IslandModel.h"

#include "app/ScanLog.h"
#include "calendar/CalendarController.h"
#include "face/ScanController.h"
#include "face/Unlocker.h"
#include "platform/Bookmarks.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"
#include "widgets/ClipboardController.h"
#include "widgets/ShelfStore.h"
#include "widgets/TimerController.h"

namespace {
// The keys name values kept between runs, so changing one would leave what was already stored
// under the old name unread.
const QString kShowLyrics = QStringLiteral("showLyrics");
const QString kShelfBookmarks = QStringLiteral("shelfBookmarks");
const QString kNotificationsClearedAt = QStringLiteral("notificationsClearedAt");
}  // namespace

// Reads the lock state, clock, shelf and lyrics switch while constructing, so the current Host
// must be in place first. The members are set directly, which emits no signals and writes nothing
// back.
IslandModel::IslandModel(Role role, QObject* parent)
    : QObject(parent),
      m_preview(),
      m_shakes(0),
      m_showsBattery(false),
      m_isLocked(Unlocker::isScreenLocked()),
      m_musicOnLock(true),
      m_coverRevealed(false),
      m_coverEnlarged(false),
      m_isHovered(false),
      m_timerRang(false),
      m_isDropping(false),
      m_section(IslandSection::music),
      m_role(role),
      m_phaseStart(Host::current().clock().now()),
      m_shelf(ShelfStore::load()),
      m_showsLyrics(Host::current().defaults().boolean(kShowLyrics, true)) {}

IslandModel::~IslandModel() = default;

void IslandModel::setPhase(IslandPhase phase) {
    // Compared before the move below, which overwrites the old phase. Setting an equal phase still
    // emits its change but keeps the start time, so timing based on it doesn't begin again.
    const bool different = !(phase == m_phase);
    m_phase = std::move(phase);
    emit changed(Field::phase);
    if (different) {
        m_phaseStart = Host::current().clock().now();
        emit changed(Field::phaseStart);
    }
}

// The controller is held as a plain QObject and cast on the way out, so callers get null when none
// is set and must check. The other controller getters work the same way.
TimerController* IslandModel::timers() const { return qobject_cast<TimerController*>(m_timers.data()); }
void IslandModel::setTimers(TimerController* controller) {
    m_timers = controller;
    emit changed(Field::timers);
}
ClipboardController* IslandModel::clipboard() const {
    return qobject_cast<ClipboardController*>(m_clipboard.data());
}
void IslandModel::setClipboard(ClipboardController* controller) {
    m_clipboard = controller;
    emit changed(Field::clipboard);
}
CalendarController* IslandModel::calendar() const {
    return qobject_cast<CalendarController*>(m_calendar.data());
}
void IslandModel::setCalendar(CalendarController* controller) {
    m_calendar = controller;
    emit changed(Field::calendar);
}
ScanController* IslandModel::scans() const { return qobject_cast<ScanController*>(m_scans.data()); }
void IslandModel::setScans(ScanController* controller) {
    m_scans = controller;
    emit changed(Field::scans);
}

// Replaces the whole list and rewrites all its bookmarks. An item for which no bookmark can be
// made stays on the shelf in memory but is left out of the stored list.
void IslandModel::setShelf(QList<ShelfItem> items) {
    m_shelf = std::move(items);
    emit changed(Field::shelf);
    if (!writesSettings()) return;
    QVariantList bookmarks;
    for (const auto& item : m_shelf)
        if (auto data = Bookmarks::make(item.url)) bookmarks.append(*data);
    Host::current().defaults().set(kShelfBookmarks, bookmarks);
}

void IslandModel::setShowsLyrics(bool value) {
    m_showsLyrics = value;
    emit changed(Field::showsLyrics);
    if (writesSettings()) Host::current().defaults().set(kShowLyrics, value);
}

void IslandModel::add(const QList<QUrl>& urls) {
    QList<ShelfItem> added;
    for (const auto& url : urls) {
        const bool onShelf = std::any_of(m_shelf.begin(), m_shelf.end(),
                                         [&](const ShelfItem& item) { return item.url == url; });
        if (!onShelf) added.append(ShelfItem{QUuid::createUuid(), url});
    }
    // When every URL is already on the shelf, nothing is stored or logged and the section shown
    // stays as it is.
    if (added.isEmpty()) return;
    const auto count = added.size();
    // New items go in front: adding C to a shelf of A and B gives C, A, B.
    setShelf(added + m_shelf);
    ScanLog::write(QStringLiteral("shelf: added %1 — %2 on the shelf").arg(count).arg(m_shelf.size()));
    setSection(IslandSection::files);
}

// Matches by id, not by URL, so an item rebuilt from the same URL with a fresh id would not be
// found. The shelf is stored and announced even when nothing matched.
void IslandModel::remove(const ShelfItem& item) {
    QList<ShelfItem> kept;
    for (const auto& existing : m_shelf)
        if (existing.id != item.id) kept.append(existing);
    setShelf(std::move(kept));
}

// Records the event's id before closing its popup, and ends the hover as well.
void IslandModel::joined(const AgendaEvent& event) {
    setJoinedEvent(event.id);
    setEventPopup(std::nullopt);
    setIsHovered(false);
}

// A counter rather than a flag, so two shakes in a row give two different values and nothing needs
// resetting between them.
void IslandModel::shake() { setShakes(m_shakes + 1); }

void IslandModel::clearNotifications() {
    // Only the stored time depends on writesSettings(); the list in memory is emptied either way.
    if (writesSettings()) Host::current().defaults().set(kNotificationsClearedAt, Host::current().clock().now());
    setNotifications({});
}
