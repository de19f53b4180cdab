#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

// The mouse pointer as the island needs it: where it is on the desktop, in
// the desktop's global screen coordinates (origin at the bottom-left of the
// first screen, y up), and the clicks a listen-only tap would see anywhere on
// the desktop. Clicks on the program's own windows reach those windows as
// their own events, not through here. Main thread.
class Pointer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The last known location; the origin before any is known.
    virtual QPointF location() const = 0;

    // Whether a listen-only tap for clicks anywhere on the desktop can be
    // made; without one, pressed() never comes.
    virtual bool canWatchClicks() const = 0;
    // Switches the click watch on: at the start of a watch, and again after
    // clickWatchDisabled(), until which no press comes.
    virtual void enableClickWatch() = 0;

    // Where the pointer matters to `owner` (y up): a desktop that can only
    // be asked where the pointer is follows it closely only near these
    // areas. An empty area withdraws the owner's; owners withdraw theirs
    // before they go.
    void watchArea(const QObject* owner, const QRectF& area);
    // Every area watched now, in no particular order.
    QList<QRectF> watchedAreas() const { return m_areas.values(); }

signals:
    // Mouse moved or dragged, anywhere on the desktop.
    void moved(QPointF location);
    // A left or right mouse-down anywhere on the desktop (only where clicks
    // can be watched).
    void pressed(QPointF location, bool rightButton);
    // The system switched the click watch off, because a listener was slow
    // (EventTaps::kDisabledByTimeout) or because of user input
    // (EventTaps::kDisabledByUserInput).
    void clickWatchDisabled(quint32 reason);
    // watchedAreas() changed.
    void watchedAreasChanged();

private:
    QHash<const QObject*, QRectF> m_areas;
};
