#include "widgets/WidgetCards.h"

#include "widgets/BatteryHUD.h"
#include "widgets/CaffeineCup.h"
#include "widgets/ClipboardView.h"
#include "widgets/LevelHUDView.h"
#include "widgets/NotificationsView.h"
#include "widgets/PowerHUD.h"
#include "widgets/TimerView.h"

namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine, UserDefaults& defaults, ShelfView::Services shelf) {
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
