/*
 * Gives a player's display name and tells whether it runs. Spotify and Music have fixed names and
 * are looked up by bundle identifier, while both answers for the browser come from BrowserSource.
 */
#include "media/Players.h"

#include "media/BrowserSource.h"
#include "platform/Host.h"
#include "platform/RunningApplications.h"

namespace Players {

QString name(Player player) {
    switch (player) {
        case Player::spotify:
            return QStringLiteral("Spotify");
        case Player::music:
            return QStringLiteral("Music");
        case Player::browser:
            return BrowserSource::current().name;
    }
    // Every player returns above; this covers only a value outside the enum.
    return {};
}

bool isRunning(Player player) {
    switch (player) {
        case Player::spotify:
            return Host::current().runningApplications().isRunning(QStringLiteral("com.spotify.client"));
        case Player::music:
            return Host::current().runningApplications().isRunning(QStringLiteral("com.apple.Music"));
        case Player::browser:
            return BrowserSource::isRunning();
    }
    return false;
}

}  // namespace Players
