#pragma once

#include "model/lyrics/LyricClock.h"

#include <QJsonObject>

#include <memory>

class AudioHardware;
class CardRegistry;
class Clock;
class IslandModel;
class LyricsController;
class UserDefaults;
class WebEndpoints;

// The lyrics' front door. The lyrics controller is made on the first track
// the media controller shows (the program joins the two, which know nothing
// of each other), and the lyrics are drawn inside the music card: this door
// registers the view that draws them there, makes the controller, gives the
// lyric clock every lyrics view is lit by, and describes the lyrics in the
// state line.
class LyricsSubsystem {
public:
    // The desktop services the lyrics reach; each must outlive it.
    struct Services {
        Clock& clock;
        const UserDefaults& defaults;
        const AudioHardware& audio;
        const WebEndpoints& endpoints;
    };

    LyricsSubsystem(IslandModel& model, const Services& services);

    // The lyrics inside the music card; the registry keeps their view.
    void registerCards(CardRegistry& cards) const;
    // A lyrics controller caching under ~/Library/Caches/Brimvale/lyrics.
    std::unique_ptr<LyricsController> makeController() const;
    // The user's offset and the Bluetooth delay, as read now.
    LyricClock lyricClock() const;
    // "lyrics", by the lyric clock.
    void describe(QJsonObject& line) const;

    IslandModel& model() const { return m_model; }
    const Services& services() const { return m_services; }

private:
    IslandModel& m_model;
    Services m_services;
};
