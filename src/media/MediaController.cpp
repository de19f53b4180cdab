#include "media/MediaController.h"

// Following the players (and the network monitor it starts) comes with media playback.
MediaController::MediaController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {}
