#include "widgets/PowerController.h"

PowerController::PowerController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

// Following the power sources comes with the charging card.
void PowerController::start() {}
