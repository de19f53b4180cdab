/*
 * Wires the model and the desktop services into the lyrics' views, controller and state line,
 * keeping no lyrics state of its own.
 */
#include "lyrics/LyricsSubsystem.h"

#include "base/ScanLog.h"
#include "lyrics/LyricsCache.h"
#include "lyrics/LyricsController.h"
#include "lyrics/LyricsStateLine.h"
#include "lyrics/views/CardLyricsView.h"
#include "model/CardRegistry.h"

LyricsSubsystem::LyricsSubsystem(IslandModel& model, const Services& services) : m_model(model), m_services(services) {}

void LyricsSubsystem::registerCards(CardRegistry& cards) const {
    cards.addLyrics(std::make_unique<CardLyricsView>(lyricClock()));
}

// The caller owns the controller, which works on this subsystem's model.
std::unique_ptr<LyricsController> LyricsSubsystem::makeController() const {
    return std::make_unique<LyricsController>(m_model, m_services.endpoints, LyricsCache::defaultDirectory(),
                                              ScanLog::write);
}

// Built afresh on each call, so no clock is shared between callers.
LyricClock LyricsSubsystem::lyricClock() const { return LyricClock(m_services.defaults, m_services.audio); }

void LyricsSubsystem::describe(QJsonObject& line) const {
    LyricsStateLine::describe(m_model, lyricClock(), m_services.clock, line);
}
