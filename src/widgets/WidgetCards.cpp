/*
 * Passes the card registry to each widget's view in turn, along with the services that view takes.
 */
#include "widgets/WidgetCards.h"

#include "widgets/batteries/BatteryHUD.h"
#include "widgets/batteries/PowerHUD.h"
#include "widgets/clipboard/ClipboardView.h"
#include "widgets/keepawake/CaffeineCup.h"
#include "widgets/levels/LevelHUDView.h"
#include "widgets/notifications/NotificationsView.h"
#include "widgets/timer/TimerView.h"

namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine, UserDefaults& defaults, ShelfView::Services shelf) {
    // The cup must be registered by the time this returns: WidgetsSubsystem::registerCards then
    // adds the band's battery label, which is placed before it.
    CaffeineCup::addTo(cards, caffeine);
    TimerView::addTo(cards, defaults);
    NotificationsView::addTo(cards);
    PowerHUD::addTo(cards);
    BatteryHUD::addTo(cards);
    ShelfView::addTo(cards, shelf);
    LevelHUDView::addTo(cards);
    ClipboardView::addTo(cards);
}

}  // namespace WidgetCards
