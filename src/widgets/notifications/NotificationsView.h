#pragma once

#include "model/IslandContent.h"

#include <QPainter>
#include <QRectF>

class CardRegistry;
class HitRegions;
class NotificationsControl;

// The island's notifications card. With notes: a header with the count and
// "Clear all", then one 26-point row per note (the posting application's
// icon, the title in bold, the second line when there is one, the age at the
// trailing edge), four rows visible and the rest scrolled, with an indicator
// only past four. Without: "Nothing waiting", or "Needs Full Disk Access"
// with the way to grant it. Titles and bodies are drawn as the plain text
// they are. Without a control in the content (a preview) the buttons do
// nothing and every icon is the placeholder. Main thread only.
class NotificationsView {
public:
    // Registers the card's painter.
    static void addTo(CardRegistry& cards);

    // Fills `slot` with the card at frame time t; records its regions when
    // `hits` is given: "notifications.clear", "notifications.row.<id>" for
    // each row shown and "notifications.list" (the rows' scroll area).
    void paint(QPainter& painter, const IslandContent::Notifications& content, const QRectF& slot, double t,
               HitRegions* hits);

    // "1 notification", "3 notifications".
    static QString countText(qsizetype count);

    static constexpr double kPadding = 18;
    static constexpr double kRowHeight = 26;
    static constexpr double kHeaderHeight = 14;
    static constexpr double kIconSide = 16;
    static constexpr int kVisibleRows = 4;
    static constexpr int kMostRows = 50;

private:
    void empty(QPainter& painter, bool storeReadable, const QRectF& area);
    // `clickable`: the part of the row inside the visible list.
    void row(QPainter& painter, const IslandNotification& note, NotificationsControl* control, const QRectF& rect,
             const QRectF& clickable, const QDateTime& now, HitRegions* hits);

    // How far the rows are scrolled, in points; lives as long as the card.
    double m_scroll = 0;
};

// An application's icon at 16 × 16 points, or a faint rounded square when
// the workspace knows no application with that identifier.
class AppIcon {
public:
    explicit AppIcon(QString bundleID) : m_bundleID(std::move(bundleID)) {}

    void paint(QPainter& painter, const QRectF& rect, const NotificationsControl* control) const;

private:
    QString m_bundleID;
};
