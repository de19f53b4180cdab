#include "widgets/PowerController.h"

#include "model/IslandModel.h"

PowerController::PowerController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

// The power sources' change notices come with the charging card.
void PowerController::start() { m_following = true; }

void PowerController::stop() {
    m_following = false;
    m_model.setPower(std::nullopt);
}
