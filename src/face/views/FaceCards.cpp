#include "face/views/FaceCards.h"

#include "face/views/FaceDisplay.h"
#include "model/CardRegistry.h"
#include "model/IslandModel.h"

namespace FaceCards {

void registerCards(CardRegistry& cards, IslandModel& model, Clock& clock, MirrorView::Controls mirror) {
    FaceDisplay::addTo(cards);
    // The view lives as long as the registry that draws it.
    new MirrorView(model, clock, std::move(mirror), cards.lifetime());
    cards.add<IslandContent::Mirror>(
        [&model](QPainter& painter, const IslandContent::Mirror&, const QRectF& slot, double, HitRegions* hits) {
            MirrorView::paint(painter, slot, model.preview(), model.cameraAvailable(), hits);
        });
}

}  // namespace FaceCards
