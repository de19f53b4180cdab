#include "face/ScanController.h"

ScanController::ScanController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
