#include "calendar/CalendarController.h"

CalendarController::CalendarController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
