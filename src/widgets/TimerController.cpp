/*
 * Ties the controller to a model kept by reference, which must outlive it.
 */
#include "widgets/TimerController.h"

TimerController::TimerController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
