#include "platform/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

void StatusItem::setImage(const QString& symbol, const QString& description) {
    m_symbol = symbol;
    m_description = description;
    imageChanged();
}

void StatusItem::setMenu(std::vector<StatusMenuItem> items, std::function<void()> willOpen) {
    m_items = std::move(items);
    m_willOpen = std::move(willOpen);
    m_hasMenu = true;
    menuChanged();
}

void StatusItem::setHidden(qsizetype index, bool hidden) {
    if (index < 0 || index >= qsizetype(m_items.size())) return;
    m_items[size_t(index)].hidden = hidden;
}

QStringList StatusItem::open() {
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
    return m_items.back().get();
}

// ---- the tray icon

namespace {

// The face symbol: four corner brackets round two eyes and a smile, drawn
// as a template in the desktop's text colour.
QIcon symbolIcon(const QString& symbol) {
    QIcon icon;
    for (const int side : {16, 22, 32, 44, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = QApplication::palette().windowText().color();
        QPen pen(ink, side / 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        const double m = side * 0.12, s = side - 2 * m, c = s * 0.3;
        if (symbol == QLatin1String("faceid")) {
            QPainterPath corners;
            corners.moveTo(m, m + c);
            corners.lineTo(m, m);
            corners.lineTo(m + c, m);
            corners.moveTo(m + s - c, m);
            corners.lineTo(m + s, m);
            corners.lineTo(m + s, m + c);
            corners.moveTo(m + s, m + s - c);
            corners.lineTo(m + s, m + s);
            corners.lineTo(m + s - c, m + s);
            corners.moveTo(m + c, m + s);
            corners.lineTo(m, m + s);
            corners.lineTo(m, m + s - c);
            p.drawPath(corners);
            p.drawLine(QPointF(m + s * 0.33, m + s * 0.36), QPointF(m + s * 0.33, m + s * 0.44));
            p.drawLine(QPointF(m + s * 0.67, m + s * 0.36), QPointF(m + s * 0.67, m + s * 0.44));
            QPainterPath smile;
            smile.moveTo(m + s * 0.32, m + s * 0.66);
            smile.quadTo(m + s * 0.5, m + s * 0.8, m + s * 0.68, m + s * 0.66);
            p.drawPath(smile);
        } else {
            // Any other symbol: a neutral placeholder.
            p.drawRoundedRect(QRectF(m, m, s, s), c / 2, c / 2);
        }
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

TrayStatusItem::~TrayStatusItem() = default;

bool TrayStatusItem::hasButton() const {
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
    m_tray->setIcon(symbolIcon(symbol()));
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
        connect(action, &QAction::triggered, this, [this, i] { activate(i); });
    }
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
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
