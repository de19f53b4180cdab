#pragma once

#include "calendar/CalendarSubsystem.h"
#include "face/FaceSubsystem.h"
#include "island/IslandPanel.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lyrics/LyricsSubsystem.h"
#include "media/MediaSubsystem.h"
#include "settings/SettingsSubsystem.h"
#include "widgets/WidgetsSubsystem.h"

class CardPainters;
class Host;
class WebEndpoints;

// The desktop services each front door and each island panel is made with,
// taken from the host: the one place that says which door reaches which
// service. The records hold references, so the host (and what is handed in
// besides it) outlives what is made with them.
namespace DoorServices {

MediaSubsystem::Services media(Host& host, WebEndpoints& web);
LyricsSubsystem::Services lyrics(Host& host, WebEndpoints& web);
CalendarSubsystem::Services calendar(Host& host);
WidgetsSubsystem::Services widgets(Host& host);
FaceSubsystem::Services face(Host& host);
// The lock screen's covers come from media playback: its cover change, and
// the wallpaper's covers through the program's one image cache.
LockScreenSubsystem::Services lockScreen(Host& host, MediaSubsystem& media);
SettingsSubsystem::Services settings(Host& host);
IslandPanel::Services panel(Host& host, CardPainters& cards);

}  // namespace DoorServices
