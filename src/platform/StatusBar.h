#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QSystemTrayIcon;

// One item of a status item's menu as a plain value. A separator has no
// title. `target` says who receives `action`: the object that built the menu
// (`handler` is what it does) or, with none, the application itself.
struct StatusMenuItem {
    enum class Target { owner };

    QString title;
    bool isSeparator = false;
    QString action;
    QString keyEquivalent;  // with the Command modifier; empty for none
    std::optional<Target> target;
    bool hidden = false;
    bool enabled = true;
    std::function<void()> handler;

    static StatusMenuItem separator() {
        StatusMenuItem item;
        item.isSeparator = true;
        return item;
    }
};

// An item in the menu bar's status area: a button with a symbol image and a
// menu. The menu's items are always enabled (no automatic enabling); before
// the menu opens, its owner's `willOpen` runs and may hide or show items.
// Where the desktop has no place to show it (hasButton false), the item
// keeps its image and menu but nobody sees them.
class StatusItem : public QObject {
    Q_OBJECT
public:
    // The status bar's square length.
    static constexpr double kSquareLength = -2;

    double length() const { return m_length; }

    // Whether the item has a button to show an image in.
    virtual bool hasButton() const { return true; }
    // The button's image, a system symbol by name, and its accessibility
    // description. `picture` is what a desktop without the system's symbols
    // shows instead (the program's icon for its face symbol); without one it
    // shows a neutral placeholder.
    void setImage(const QString& symbol, const QString& description, const QIcon& picture = {});
    const QString& symbol() const { return m_symbol; }
    const QIcon& picture() const { return m_picture; }
    const QString& accessibilityDescription() const { return m_description; }

    void setMenu(std::vector<StatusMenuItem> items, std::function<void()> willOpen);
    bool hasMenu() const { return m_hasMenu; }
    const std::vector<StatusMenuItem>& menu() const { return m_items; }
    void setHidden(qsizetype index, bool hidden);

protected:
    explicit StatusItem(double length, QObject* parent = nullptr) : QObject(parent), m_length(length) {}

    // What the user does with the item, as each form learns of it.
    // The menu opens: `willOpen` runs; returns the titles shown (separators as "-").
    QStringList open();
    // The item at `index` is picked: its handler runs. An item sent to the
    // application has its handler run as the application's action. An index
    // out of range does nothing.
    void activate(qsizetype index);

    virtual void imageChanged() {}
    virtual void menuChanged() {}

private:
    double m_length;
    QString m_symbol;
    QString m_description;
    QIcon m_picture;
    std::vector<StatusMenuItem> m_items;
    std::function<void()> m_willOpen;
    bool m_hasMenu = false;
};

// The menu bar's status area. Items live as long as the status bar.
class StatusBar : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Never null; the item may have no button (see StatusItem::hasButton).
    StatusItem* makeItem(double length);

protected:
    virtual std::unique_ptr<StatusItem> create(double length) = 0;
    const std::vector<std::unique_ptr<StatusItem>>& madeItems() const { return m_items; }

private:
    std::vector<std::unique_ptr<StatusItem>> m_items;
};

// The program's form: where the desktop has a system tray, each item is a
// tray icon whose context menu follows the item's menu.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(double length, QObject* parent = nullptr);
    ~TrayStatusItem() override;

    bool hasButton() const override;

protected:
    void imageChanged() override;
    void menuChanged() override;

private:
    bool ensureTray();
    void refreshVisibility();

    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

class TrayStatusBar final : public StatusBar {
    Q_OBJECT
public:
    using StatusBar::StatusBar;

protected:
    std::unique_ptr<StatusItem> create(double length) override { return std::make_unique<TrayStatusItem>(length); }
};
