#include "widgets/ClipboardController.h"

ClipboardController::ClipboardController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
