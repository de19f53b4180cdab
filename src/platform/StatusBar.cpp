/*
 * Holds each status item's image and menu as plain values and mirrors them into a tray icon with a
 * context menu. The setters store the values first and then call a virtual hook, imageChanged or
 * menuChanged, in which the tray form updates the screen from the stored state. What the user does
 * comes back the other way: Qt's menu signals lead to open and activate, which run the owner's
 * callbacks. Rows and tray actions are matched by index alone, so a separator needs its own action
 * too.
 */
#include "platform/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

void StatusItem::setImage(const QString& symbol, const QString& description, const QIcon& picture) {
    m_symbol = symbol;
    m_description = description;
    m_picture = picture;
    imageChanged();
}

void StatusItem::setMenu(std::vector<StatusMenuItem> items, std::function<void()> willOpen) {
    m_items = std::move(items);
    m_willOpen = std::move(willOpen);
    m_hasMenu = true;
    menuChanged();
}

// Changes the stored flag only and calls no hook; a tray menu picks it up at its next
// refreshVisibility.
void StatusItem::setHidden(qsizetype index, bool hidden) {
    if (index < 0 || index >= qsizetype(m_items.size())) return;
    m_items[size_t(index)].hidden = hidden;
}

QStringList StatusItem::open() {
    // Runs first, so that rows it hides or shows are already right in the titles gathered below.
    if (m_willOpen) m_willOpen();
    QStringList shown;
    for (const auto& item : m_items)
        if (!item.hidden) shown.append(item.isSeparator ? QStringLiteral("-") : item.title);
    return shown;
}

void StatusItem::activate(qsizetype index) {
    if (index < 0 || index >= qsizetype(m_items.size())) return;
    // A copy: the handler may replace the menu.
    const auto handler = m_items[size_t(index)].handler;
    if (handler) handler();
}

StatusItem* StatusBar::makeItem(double length) {
    m_items.push_back(create(length));
    // The pointer stays valid as the vector grows, since only the owning unique_ptrs move.
    return m_items.back().get();
}

// ---- the tray icon

namespace {

// A symbol this desktop has no picture for: a neutral rounded square in
// the desktop's text colour.
QIcon placeholderIcon() {
    QIcon icon;
    for (const int side : {16, 22, 32, 44, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = QApplication::palette().windowText().color();
        p.setPen(QPen(ink, side / 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // For side 22 the margin is 2.64, the square 16.72 wide and the corner radius about 2.5;
        // the margin leaves room for half the pen's width of 2.
        const double m = side * 0.12, s = side - 2 * m, c = s * 0.3;
        p.drawRoundedRect(QRectF(m, m, s, s), c / 2, c / 2);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QKeySequence commandKey(const QString& key) {
    if (key.isEmpty()) return {};
    return QKeySequence(QStringLiteral("Ctrl+") + key.toUpper());
}

}  // namespace

TrayStatusItem::TrayStatusItem(double length, QObject* parent) : StatusItem(length, parent) {}

// Defined here because the header only forward-declares the menu and tray types, which unique_ptr
// must know in full to delete them.
TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::hasButton() const {
    // The cast also fails when there is no application object yet, and the tray is then not asked
    // for.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayStatusItem::ensureTray() {
    if (m_tray) return true;
    if (!hasButton()) return false;
    m_tray = std::make_unique<QSystemTrayIcon>();
    return true;
}

void TrayStatusItem::imageChanged() {
    if (!ensureTray()) return;
    m_tray->setIcon(picture().isNull() ? placeholderIcon() : picture());
    m_tray->setToolTip(accessibilityDescription());
    m_tray->show();
}

void TrayStatusItem::menuChanged() {
    if (!ensureTray()) return;
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("statusMenu"));
    for (qsizetype i = 0; i < qsizetype(menu().size()); ++i) {
        const StatusMenuItem& item = menu()[size_t(i)];
        QAction* action = item.isSeparator ? m_menu->addSeparator() : m_menu->addAction(item.title);
        if (item.isSeparator) continue;
        action->setShortcut(commandKey(item.keyEquivalent));
        action->setEnabled(item.enabled);
        // Captures the index, not the item, so the handler is looked up at the time of the click.
        connect(action, &QAction::triggered, this, [this, i] { activate(i); });
    }
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        // This may change hidden flags through willOpen, so the actions are updated only
        // afterwards.
        open();
        refreshVisibility();
    });
    refreshVisibility();
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
}

void TrayStatusItem::refreshVisibility() {
    if (!m_menu) return;
    const QList<QAction*> actions = m_menu->actions();
    for (qsizetype i = 0; i < actions.size() && i < qsizetype(menu().size()); ++i)
        actions[i]->setVisible(!menu()[size_t(i)].hidden);
}
