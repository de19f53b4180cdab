#pragma once

#include <QObject>
#include <functional>
#include <optional>

class Application;
class StatusBar;
class StatusItem;

// The status item (a face symbol) and its menu: "Scan now", "Set up face…",
// "Headphone battery", "Settings…" and "Quit Halvane", with "Set up YouTube
// music…" on top while a running browser is known to block page scripts
// (checked each time the menu opens). The menu outlives this object in the
// status bar; once this is gone, opening it changes nothing. Main thread only.
class StatusMenu : public QObject {
    Q_OBJECT
public:
    // The menu's actions; "Quit Halvane" goes to the application itself.
    // `browserBlocked` says whether a browser blocks page scripts now.
    struct Actions {
        std::function<void()> showBrowserSetup;
        std::function<void()> scan;
        std::function<void()> setUp;
        std::function<void()> showBattery;
        std::function<void()> openSettings;
        std::function<bool()> browserBlocked;
    };

    StatusMenu(StatusBar& statusBar, Application& application, Actions actions, QObject* parent = nullptr);

    // Makes the status item, without a menu yet.
    void makeItem();
    // Gives the item its menu; nothing before makeItem().
    void build();
    // The menu is about to open: the browser item shows only while needed.
    void menuWillOpen();

    // Owned by the status bar; null before makeItem().
    StatusItem* item() const { return m_item; }

private:
    StatusBar& m_statusBar;
    Application& m_application;
    Actions m_actions;
    StatusItem* m_item = nullptr;
    std::optional<qsizetype> m_browserFix;  // the browser set-up item's place in the menu
};
