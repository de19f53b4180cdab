#include "widgets/BatteryController.h"

// Watching the audio devices and the 20-second poll come with the headphone card.
BatteryController::BatteryController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
