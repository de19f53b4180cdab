#include "widgets/NotificationController.h"

NotificationController::NotificationController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}

// Reading Notification Centre's database comes with the notifications widget.
void NotificationController::start() {}
