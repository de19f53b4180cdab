#pragma once

class Caffeinate;
class CardRegistry;

// The widgets' views on the island, registered once at start.
namespace WidgetCards {

void registerCards(CardRegistry& cards, Caffeinate& caffeine);

}  // namespace WidgetCards
