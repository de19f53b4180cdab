/*
 * Builds a status bar item and its menu, and routes clicks to functions supplied by the caller.
 * makeItem() has to come before build(), which moves the finished menu into the item. Later
 * changes therefore go through the item by index, as menuWillOpen() does each time the menu opens.
 */
#include "app/StatusMenu.h"

#include <QPointer>
#include <vector>

#include "platform/Application.h"
#include "platform/StatusBar.h"
#include "ui/AppIcon.h"

StatusMenu::StatusMenu(StatusBar& statusBar, Application& application, Actions actions, QObject* parent)
    : QObject(parent), m_statusBar(statusBar), m_application(application), m_actions(std::move(actions)) {}

void StatusMenu::makeItem() {
    m_item = m_statusBar.makeItem(StatusItem::kSquareLength);
    if (m_item->hasButton()) m_item->setImage(QStringLiteral("faceid"), QStringLiteral("Halvane"), AppIcon::icon());
}

void StatusMenu::build() {
    if (!m_item) return;
    // The action is copied into the handler, since the menu can outlive this object; an empty one
    // makes a click do nothing.
    const auto send = [](const std::function<void()>& action) -> std::function<void()> {
        return [action] {
            if (action) action();
        };
    };
    const auto item = [](const QString& title, const QString& action, const QString& key,
                         std::function<void()> handler) {
        StatusMenuItem made;
        made.title = title;
        made.action = action;
        made.keyEquivalent = key;
        made.handler = std::move(handler);
        return made;
    };

    std::vector<StatusMenuItem> menu;
    menu.push_back(item(QStringLiteral("Set up YouTube music…"), QStringLiteral("showBrowserSetup"), {},
                        send(m_actions.showBrowserSetup)));
    menu.back().hidden = true;
    // The index holds only while this entry is pushed first; putting another above it means
    // changing the number.
    m_browserFix = 0;
    menu.push_back(item(QStringLiteral("Scan now"), QStringLiteral("scan"), {}, send(m_actions.scan)));
    menu.push_back(item(QStringLiteral("Set up face…"), QStringLiteral("setUp"), {}, send(m_actions.setUp)));
    menu.push_back(
        item(QStringLiteral("Headphone battery"), QStringLiteral("showBattery"), {}, send(m_actions.showBattery)));
    menu.push_back(StatusMenuItem::separator());
    menu.push_back(item(QStringLiteral("Settings…"), QStringLiteral("openSettings"), QStringLiteral(","),
                        send(m_actions.openSettings)));
    // Runs before the last two entries are added, so they keep their default target.
    for (auto& entry : menu) entry.target = StatusMenuItem::Target::owner;
    // These two go to the application itself.
    menu.push_back(StatusMenuItem::separator());
    // Captures the application rather than this, so the entry still works after this object is
    // gone.
    menu.push_back(item(QStringLiteral("Quit Halvane"), QStringLiteral("terminate:"), QStringLiteral("q"),
                        [app = &m_application] { app->terminate(); }));

    m_item->setMenu(std::move(menu), [self = QPointer(this)] {
        if (self) self->menuWillOpen();
    });
}

void StatusMenu::menuWillOpen() {
    if (!m_item || !m_browserFix) return;
    // Without a browserBlocked function the entry stays hidden.
    m_item->setHidden(*m_browserFix, !(m_actions.browserBlocked && m_actions.browserBlocked()));
}
