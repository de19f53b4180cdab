/*
 * Fills the card painters from the services of the current Host, so a host has to be installed
 * before a TestCards is made.
 */
#include "support/TestCards.h"

#include "face/views/FaceDisplay.h"
#include "platform/Host.h"

#include "widgets/WidgetCards.h"
#include "widgets/keepawake/Caffeinate.h"

TestCards::TestCards() {
    WidgetCards::registerCards(
        *this, Caffeinate::of(Host::current().powerAssertions(), Host::current().screenLock()),
        Host::current().defaults(),
        {Host::current().thumbnailGenerator(), Host::current().clock(), Host::current().fileWorkspace()});
    FaceDisplay::addTo(*this);
}
