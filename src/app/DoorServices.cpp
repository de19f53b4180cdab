/*
 * Picks from the host the services each subsystem and panel is built with, one function per
 * receiver. The functions keep no state and start nothing; AppDelegate calls them while building
 * the doors, and again for each panel it makes. Values are matched to the fields of the returned
 * record by position, so a service added to a record must be added at the same place here.
 */
#include "app/DoorServices.h"

#include "app/joins/WallpaperCovers.h"
#include "platform/Host.h"
#include "platform/session/LocalDirectory.h"

namespace DoorServices {

// The current user is looked up once, when the record is made, while the other entries are the
// host's own services. The endpoints come from the caller.
MediaSubsystem::Services media(Host& host, WebEndpoints& web) {
    return {host.clock(),
            host.defaults(),
            host.runningApplications(),
            host.application(),
            host.appleScript(),
            host.appleEvents(),
            host.playerScripting(),
            host.audioHardware(),
            host.threads(),
            host.keychain(),
            host.localDirectory().currentUser(),
            host.workspace(),
            host.distributedNotifications(),
            web};
}

// AppDelegate passes the same endpoints here as to media, so both doors reach the web through one
// object.
LyricsSubsystem::Services lyrics(Host& host, WebEndpoints& web) {
    return {host.clock(), host.defaults(), host.audioHardware(), web};
}

CalendarSubsystem::Services calendar(Host& host) {
    return {host.application(), host.clock(), host.defaults(), host.calendarStore(), host.sounds(), host.workspace()};
}

WidgetsSubsystem::Services widgets(Host& host) {
    return {host.clock(),
            host.defaults(),
            host.workspace(),
            host.notificationDatabase(),
            host.powerSources(),
            host.powerAssertions(),
            host.screenLock(),
            host.sounds(),
            host.pasteboard(),
            host.screens(),
            host.mouseMonitors(),
            host.windowServer(),
            host.audioHardware(),
            host.bluetoothReport(),
            host.eventTaps(),
            host.accessibility(),
            host.thumbnailGenerator(),
            host.fileWorkspace()};
}

FaceSubsystem::Services face(Host& host) {
    return {host.clock(),
            host.alerts(),
            host.application(),
            host.accessibility(),
            host.keychain(),
            host.localDirectory(),
            host.notificationCenter(),
            host.defaults(),
            host.screenLock(),
            host.keyEvents(),
            host.threads(),
            host.screens(),
            host.cameraHost(),
            host.faceModels(),
            host.systemLog(),
            host.biometrics()};
}

// Takes part of its record from the media door, which must therefore be built first and outlive
// the lock screen. The cover change is the media door's own, and the wallpaper's fetch works over
// its image cache, so the lock screen needs no second cache.
LockScreenSubsystem::Services lockScreen(Host& host, MediaSubsystem& media) {
    return {host.clock(),          host.screenLock(),
            host.screens(),        host.defaults(),
            host.systemLog(),      host.accessibility(),
            host.pointer(),        host.lockScreenSpace(),
            host.windowServer(),   media.covers(),
            host.audioTap(),       host.workspace(),
            host.wallpaperStore(), WallpaperCovers::fetch(media.artworkImages())};
}

SettingsSubsystem::Services settings(Host& host) {
    return {host.application(),
            host.windowServer(),
            host.clock(),
            host.defaults(),
            host.notificationCenter(),
            host.keychain(),
            host.localDirectory(),
            host.calendarStore(),
            host.loginItems(),
            host.cameraHost(),
            host.accessibility(),
            host.sounds(),
            host.workspace(),
            host.notificationDatabase(),
            host.audioHardware(),
            host.pasteboard(),
            host.screens(),
            host.pointer(),
            host.systemLog(),
            host.alerts(),
            host.relauncher(),
            host.runningApplications()};
}

// Called for the main panel and again for each mirror. They are all given the same card painters,
// so a card registered once is available to each of them.
IslandPanel::Services panel(Host& host, CardPainters& cards) {
    return {host.clock(),     host.screens(),  host.pointer(),       host.screenLock(),
            host.systemLog(), host.defaults(), host.accessibility(), cards};
}

}  // namespace DoorServices
