#pragma once

#include "platform/StatusBar.h"

// A status item nobody sees: tests and scenarios open its menu and pick its
// items in the user's place.
class SimStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit SimStatusItem(double length, QObject* parent = nullptr) : StatusItem(length, parent) {}

    using StatusItem::activate;
    using StatusItem::open;
};
