#include "widgets/WidgetCards.h"

#include "widgets/CaffeineCup.h"

namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine) { CaffeineCup::addTo(cards, caffeine); }

}  // namespace WidgetCards
