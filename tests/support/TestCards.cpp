#include "support/TestCards.h"

#include "widgets/Caffeinate.h"
#include "widgets/WidgetCards.h"

TestCards::TestCards() { WidgetCards::registerCards(*this, Caffeinate::shared()); }
