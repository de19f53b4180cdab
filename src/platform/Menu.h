#pragma once

#include <QString>

#include <vector>

// One item of a menu as a plain value: what the desktop's menu bar shows.
// `action` names the message the item sends to the first responder (for
// example "terminate:"); an item with a submenu has no action of its own.
struct MenuItem {
    QString title;
    QString action;
    QString keyEquivalent;  // with the Command modifier; empty for none
    std::vector<MenuItem> submenu;

    bool operator==(const MenuItem&) const = default;
};
