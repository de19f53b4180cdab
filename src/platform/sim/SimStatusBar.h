#pragma once

#include "platform/StatusBar.h"
#include "platform/sim/SimStatusItem.h"

// A status area that shows nothing; its items are simulated ones.
class SimStatusBar final : public StatusBar {
    Q_OBJECT
public:
    using StatusBar::StatusBar;

    // Every item made so far, in order.
    const std::vector<std::unique_ptr<StatusItem>>& items() const { return madeItems(); }

protected:
    std::unique_ptr<StatusItem> create(double length) override { return std::make_unique<SimStatusItem>(length); }
};
