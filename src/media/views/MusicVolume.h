#pragma once

#include <QString>

#include "platform/Clock.h"
#include "platform/input/ScrollEvent.h"

class ActivePlayer;
class CardRegistry;
class IslandModel;

// Scrolling over the island while it shows the playing track changes the
// player's volume: whole steps, one request to the player at a time, what
// arrives meanwhile added up, the new level shown as a card for 1.3 s.
// One instance serves every island, so requests from all of them queue
// together; kept by its owner for the life of the process. Main thread.
class MusicVolume {
public:
    MusicVolume(Clock& clock, ActivePlayer& player);

    // Scrolls over the pill, the music card and a level card change the
    // volume; it must outlive every scroll the registry hands on.
    void addTo(CardRegistry& cards);
    void scrolled(const ScrollEvent& event, IslandModel& model);

    // The whole volume steps one event is worth (positive raises the volume,
    // whatever the natural-scrolling setting).
    static int steps(const ScrollEvent& event);

private:
    void send(IslandModel& model);
    void show(int level, const QString& player, IslandModel& model);

    Clock& m_clock;
    ActivePlayer& m_player;
    int m_pending = 0;    // steps scrolled since the last request was sent
    bool m_busy = false;  // a request is with the player
    TimerHandle m_hide;   // takes the level card away
};
