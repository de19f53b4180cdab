#pragma once

#include "face/views/MirrorView.h"

class CardRegistry;
class Clock;
class IslandModel;

// Face unlock's views on the island, registered once at start: the face-scan
// display with the enrolment's dial, and the mirror tab.
namespace FaceCards {

// `model` is the live island's: the mirror tab shows its camera picture, and
// runs the camera through `mirror` while that island shows the tab.
void registerCards(CardRegistry& cards, IslandModel& model, Clock& clock, MirrorView::Controls mirror);

}  // namespace FaceCards
