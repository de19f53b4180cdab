#include "widgets/WidgetCards.h"

#include "widgets/CaffeineCup.h"
#include "widgets/ClipboardView.h"
#include "widgets/LevelHUDView.h"
#include "widgets/TimerView.h"

namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine, UserDefaults& defaults) {
    CaffeineCup::addTo(cards, caffeine);
    TimerView::addTo(cards, defaults);
    LevelHUDView::addTo(cards);
    ClipboardView::addTo(cards);
}

}  // namespace WidgetCards
