#pragma once

#include "widgets/shelf/ShelfView.h"

class Caffeinate;
class CardRegistry;
class UserDefaults;

// The widgets' views on the island, registered once at start.
namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine, UserDefaults& defaults, ShelfView::Services shelf);

}  // namespace WidgetCards
