/*
 * Passes its arguments on to the controller, adding ScanLog::write.
 */
#include "app/MediaLyrics.h"

#include "base/ScanLog.h"

MediaLyrics::MediaLyrics(IslandModel& model, const WebEndpoints& endpoints, const QString& cacheDirectory)
    : m_controller(model, endpoints, cacheDirectory, ScanLog::write) {}
