/*
 * Builds the playback objects once, in dependency order, and keeps them for its whole life;
 * callers then reach them through short forwarding methods. The constructor makes the sources
 * first, then the player built on them, then what works with that player. The media controller
 * comes only with launch(), which also takes over the functions passed in Joins, so controller()
 * returns null until then. Registering cards and describing the state use no controller and so
 * don't depend on launch().
 */
#include "media/MediaSubsystem.h"

#include "base/LaunchLog.h"
#include "media/ActivePlayer.h"
#include "media/MediaStateLine.h"
#include "media/PlayerModes.h"
#include "media/SpotifyLikes.h"
#include "media/artwork/ArtworkImages.h"
#include "media/artwork/LookedUpArtwork.h"
#include "media/sources/AutomationPermission.h"
#include "media/sources/BrowserSource.h"
#include "media/sources/MusicSource.h"
#include "media/sources/SpotifySource.h"
#include "media/views/MediaCards.h"
#include "media/views/MusicVolume.h"
#include "model/media/CoverFlip.h"

MediaSubsystem::MediaSubsystem(IslandModel& model, const Services& services) : m_model(model), m_services(services) {
    // Read from the member, not the argument: the caller's struct may be gone after this call,
    // while m_services is declared before the objects made here and outlives them.
    const Services& s = m_services;
    const AutomationPermission::Services permission{s.running, s.appleEvents, s.clock, s.threads};
    m_browsers = std::make_unique<BrowserSource>(
        BrowserSource::Services{s.running, s.appleScript, s.audio, s.clock, s.endpoints, permission});
    m_spotify = std::make_unique<SpotifySource>(s.playerScripting, s.clock, permission);
    m_music = std::make_unique<MusicSource>(s.playerScripting, s.clock, permission);
    m_player = std::make_unique<ActivePlayer>(
        ActivePlayer::Services{s.clock, s.running, s.application, *m_spotify, *m_music, *m_browsers});
    m_volume = std::make_unique<MusicVolume>(s.clock, *m_player);
    m_likes = std::make_unique<SpotifyLikes>(
        SpotifyLikes::Services{s.clock, s.defaults, s.keychain, s.currentUser, s.workspace, s.endpoints});
    // Its constructor connects to the likes' signals and it keeps references to the player and two
    // sources, so all four must exist by now. The header declares the members in the order they
    // are made here, so they are destroyed the other way round, users before what they use.
    m_modes = std::make_unique<PlayerModes>(PlayerModes::Services{s.clock, *m_player, *m_spotify, *m_music, *m_likes});
    m_covers = std::make_unique<CoverFlip>(s.clock, s.defaults);
    m_artworkImages =
        std::make_unique<ArtworkImages>(s.clock, ArtworkImages::Options{.decode = {}, .inTurn = s.clock.isVirtual()});
}

// Defined here because the header only forward-declares several of the owned classes, and
// unique_ptr needs the complete type to delete its object.
MediaSubsystem::~MediaSubsystem() = default;

void MediaSubsystem::registerCards(CardRegistry& cards) {
    MediaCards::addTo(cards, *m_artworkImages, *m_covers, m_services.clock,
                      MediaCards::Controls{m_model, *m_player, *m_modes});
    m_volume->addTo(cards);
}

// Joins comes by value so its functions can be moved on, each to one owner. A second call would
// replace the controller and leave pointers taken from controller() dangling.
void MediaSubsystem::launch(Joins joins, LaunchLog& log) {
    const Services& s = m_services;
    MediaController::Hooks hooks;
    hooks.watchNetwork = std::move(joins.watchNetwork);
    hooks.makeLyrics = std::move(joins.makeLyrics);
    hooks.artwork = std::make_unique<LookedUpArtwork>(
        LookedUpArtwork::Services{s.clock, m_model, *m_spotify, *m_music, *m_browsers, *m_artworkImages, s.endpoints,
                                  std::move(joins.wallpaper)});
    m_controller = std::make_unique<MediaController>(
        m_model,
        MediaController::Services{s.clock, *m_player, *m_spotify, *m_music, *m_browsers, s.notifications, s.running,
                                  *m_covers, *m_modes},
        std::move(hooks));
    log.did(LaunchLog::Step::mediaMade);
}

std::optional<QString> MediaSubsystem::blockedBrowser() const { return m_browsers->blockedName(); }

// With no browser known to block, the advice is written for Chrome. Safari has its own menu path;
// any other name gets the View → Developer one, so a browser with different menus needs its own
// branch.
std::pair<QString, QString> MediaSubsystem::browserSetupAdvice() const {
    const QString name = blockedBrowser().value_or(QStringLiteral("Chrome"));
    const QString path =
        name == QLatin1String("Safari")
            ? QStringLiteral(
                  "Safari → Settings → Advanced → tick \"Show features for web developers\", then Develop → "
                  "Allow JavaScript from Apple Events")
            : QStringLiteral("View → Developer → Allow JavaScript from Apple Events");
    return {QStringLiteral("Let Halvane see YouTube in ") + name,
            name +
                QStringLiteral(" is blocking Halvane from reading the page, so the notch can show the video's title "
                               "and picture but not the lyrics, time or controls.\n\n") +
                QStringLiteral("In ") + name + QStringLiteral(", go to ") + path + QStringLiteral(" and turn it on. ") +
                QStringLiteral("If you use more than one ") + name + QStringLiteral(" profile, do it in each.")};
}

void MediaSubsystem::handleSpotifyCallback(const QUrl& url) { m_likes->handleCallback(url); }

void MediaSubsystem::describe(QJsonObject& line) const {
    MediaStateLine::describe(m_model, *m_player, *m_covers, m_services.clock, line);
}

void MediaSubsystem::setCoverStyle(CoverStyle style) { m_covers->setStyle(style); }

void MediaSubsystem::logInToSpotify() { m_likes->logIn(); }

void MediaSubsystem::logOutOfSpotify() { m_likes->logOut(); }

// The returned function captures the two permission checks as shared pointers and not `this`. Any
// player but music gets Spotify's answer, so the browsers are asked through askBrowsers() instead.
std::function<AutomationPermission::State(Player)> MediaSubsystem::automation(bool askUser) const {
    return [spotify = m_spotify->automation().shared_from_this(), music = m_music->automation().shared_from_this(),
            askUser](Player player) { return (player == Player::music ? music : spotify)->state(askUser); };
}

BrowserSource::Consent MediaSubsystem::askBrowsers() const { return m_browsers->askConsent(); }
