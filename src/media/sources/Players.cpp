/*
 * Answers what a player is called and whether it runs. Spotify and Music have fixed names and
 * bundle identifiers, while browser questions go to BrowserSource, so that name can change between
 * calls.
 */
#include "media/sources/Players.h"

#include "media/sources/BrowserSource.h"
#include "platform/workspace/RunningApplications.h"

namespace Players {

QString name(Player player, const BrowserSource& browsers) {
    switch (player) {
    case Player::spotify: return QStringLiteral("Spotify");
    case Player::music: return QStringLiteral("Music");
    case Player::browser: return browsers.current().name;
    }
    // Reached only by a value that no case names.
    return {};
}

bool isRunning(Player player, RunningApplications& running, const BrowserSource& browsers) {
    switch (player) {
    case Player::spotify: return running.isRunning(QStringLiteral("com.spotify.client"));
    case Player::music: return running.isRunning(QStringLiteral("com.apple.Music"));
    case Player::browser: return browsers.isRunning();
    }
    return false;
}

}  // namespace Players
