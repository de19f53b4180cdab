/*
 * Lets a scenario drive the simulated Spotify and Music players, start and end applications, and
 * set the answers to automation permission requests. bind registers a handler for each event;
 * those that act on one player first go through playerFor, which picks the player from the event's
 * "player" field, and then run an action from a table. Actions check their fields before they
 * touch the player, so a refused event changes nothing. The state section reads the same simulated
 * objects back, which lets a scenario's output show what its events did. The handlers keep
 * references to the scenario and the host, so both must outlive them.
 */
#include "platform/scenario/PlayerScenarioEvents.h"

#include "platform/BoundedText.h"
#include "platform/players/PlayerScripting.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace PlayerScenarioEvents {

namespace {

// The simulated player `data` names; reports and answers none when it can't.
SimPlayer* playerFor(ScenarioPlayer& scenario, ScriptedHost& host, const QString& event, const QJsonObject& data) {
    auto* players = host.simulated<SimPlayerScripting>();
    if (!players) {
        scenario.report(QStringLiteral("scenario: \"%1\" — this run has no simulated players; skipped").arg(event));
        return nullptr;
    }
    // The match is exact, so "Spotify" is refused, and a missing or non-text field reads as an
    // empty name and is refused the same way.
    const QString name = data["player"].toString();
    if (name == QLatin1String("spotify")) return &players->spotifyPlayer();
    if (name == QLatin1String("music")) return &players->musicPlayer();
    scenario.badField(event, "player", "\"spotify\" or \"music\"");
    return nullptr;
}

// A cover address as the scenario gives it: a URL with a scheme stays as it
// is, a path becomes a file URL, a relative one beside the scenario.
QString artworkAddress(const ScenarioPlayer& scenario, const QString& text) {
    const QUrl url(text);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) return text;
    // absoluteFilePath leaves an absolute path as it is and puts a relative one under the
    // scenario's folder.
    return QUrl::fromLocalFile(QDir(scenario.baseDir()).absoluteFilePath(text)).toString();
}

// The track at `index` of a "queue" event; reports and answers none when a field is bad.
std::optional<SimTrack> trackFrom(const ScenarioPlayer& scenario, const QJsonObject& o) {
    // Names the field as the script nests it, such as "tracks.duration", and answers an empty
    // track so that the caller can report and leave in one return.
    const auto bad = [&](const char* field, const char* expected) {
        scenario.badField("queue", QStringLiteral("tracks.") + field, expected);
        return std::nullopt;
    };
    // Only the type is checked. A missing text passes and becomes an empty one below.
    for (const char* field : {"id", "title", "artist", "album", "artworkURL", "artwork", "artworkKind"})
        if (o.contains(field) && !o[field].isString()) return bad(field, "a text");
    if (o.contains("duration") && (!o["duration"].isDouble() || o["duration"].toDouble() < 0))
        return bad("duration", "seconds, 0 or more");
    SimTrack track;
    // As a player's texts are read from the bus: cut to a bounded length.
    track.id = BoundedText::player(o["id"].toString());
    track.title = BoundedText::player(o["title"].toString());
    track.artist = BoundedText::player(o["artist"].toString());
    track.album = BoundedText::player(o["album"].toString());
    track.duration = o["duration"].toDouble();
    // The text is cut before it is turned into an address, so the bound applies to what the script
    // wrote, not to the longer file URL.
    if (o.contains("artworkURL"))
        track.artworkURL = artworkAddress(scenario, BoundedText::player(o["artworkURL"].toString()));
    // Without "artwork" the track carries no image data, and an "artworkKind" given alone has no
    // effect.
    if (!o.contains("artwork")) return track;

    QFile file(QDir(scenario.baseDir()).absoluteFilePath(o["artwork"].toString()));
    if (!file.open(QIODevice::ReadOnly)) return bad("artwork", "an image file beside the scenario");
    const QByteArray bytes = file.readAll();
    // The type was checked above, so the default applies just when the field is missing.
    const QString kind = o["artworkKind"].toString(QStringLiteral("data"));
    // The kinds wrap the same file in the different forms a player's answer can take. Only "image"
    // decodes it here; the others pass the bytes on unread, so a file that is no image is accepted
    // for them.
    ScriptingValue value;
    if (kind == QLatin1String("data")) {
        value.content = bytes;
    } else if (kind == QLatin1String("descriptor")) {
        value.content = ScriptingValue::Descriptor{bytes};
    } else if (kind == QLatin1String("image")) {
        QImage image;
        if (!image.loadFromData(bytes)) return bad("artwork", "an image file beside the scenario");
        value.content = image;
    } else if (kind == QLatin1String("reference")) {
        // The closure holds its own copy of the bytes, because it can be called long after this
        // function has returned.
        value.content =
            ScriptingValue::Reference{[bytes]() -> std::optional<ScriptingValue> { return ScriptingValue{bytes}; }};
    } else {
        return bad("artworkKind", "\"data\", \"descriptor\", \"image\" or \"reference\"");
    }
    track.artworks.append({value, std::nullopt});
    return track;
}

// Builds the whole list before setQueue is called, so one bad track leaves the player's present
// queue in place. Left-out fields mean the first track, position 0, not playing, and a
// notification sent.
void queue(ScenarioPlayer& scenario, SimPlayer& player, const QJsonObject& data) {
    if (!data["tracks"].isArray()) return scenario.badField("queue", "tracks", "a list of tracks");
    for (const char* field : {"index", "position"})
        if (data.contains(field) && (!data[field].isDouble() || data[field].toDouble() < 0))
            return scenario.badField("queue", field, "a number, 0 or more");
    for (const char* field : {"playing", "notify"})
        if (data.contains(field) && !data[field].isBool()) return scenario.badField("queue", field, "true or false");
    QList<SimTrack> tracks;
    for (const auto& value : data["tracks"].toArray()) {
        if (!value.isObject()) return scenario.badField("queue", "tracks", "a list of tracks");
        const auto track = trackFrom(scenario, value.toObject());
        if (!track) return;
        tracks.append(*track);
    }
    player.setQueue(tracks, data["index"].toInt(), data["position"].toDouble(), data["playing"].toBool(),
                    data["notify"].toBool(true));
}

void modes(ScenarioPlayer& scenario, SimPlayer& player, const QJsonObject& data) {
    for (const char* field : {"shuffle", "favourite"})
        if (data.contains(field) && !data[field].isBool()) return scenario.badField("modes", field, "true or false");
    // Empty means that the event does not mention repeat, which differs from switching it off.
    std::optional<quint32> repeat;
    if (data.contains("repeat")) {
        const QJsonValue r = data["repeat"];
        // Spotify's repeat is on or off here, with true standing for kRepeatAll. Music takes one
        // of three code texts.
        if (player.kind() == SimPlayer::Kind::spotify) {
            if (!r.isBool()) return scenario.badField("modes", "repeat", "true or false for Spotify");
            repeat = r.toBool() ? PlayerScripting::kRepeatAll : PlayerScripting::kRepeatOff;
        } else {
            // A value that is no text reads as empty, matches none of the codes and leaves
            // `repeat` unset, which the check after the loop reports.
            for (const quint32 code :
                 {PlayerScripting::kRepeatOff, PlayerScripting::kRepeatAll, PlayerScripting::kRepeatOne})
                if (r.toString() == SimPlayer::codeText(code)) repeat = code;
            if (!repeat) return scenario.badField("modes", "repeat", "\"kRpO\", \"kAll\" or \"kRp1\" for Music");
        }
    }
    // The setters run after the last check, and only for the fields the event contains, so
    // {"shuffle": true} leaves repeat and favourite alone.
    if (data.contains("shuffle")) player.setShuffle(data["shuffle"].toBool());
    if (repeat) player.setRepeat(*repeat);
    if (data.contains("favourite")) player.setFavourite(data["favourite"].toBool());
}

// Doubles as the check of the field: an unknown, empty or missing word gives no status, and the
// caller reports it.
std::optional<qint32> statusNamed(const QString& answer) {
    if (answer == QLatin1String("granted")) return AppleEvents::kGranted;
    if (answer == QLatin1String("denied")) return AppleEvents::kDenied;
    if (answer == QLatin1String("undecided")) return AppleEvents::kConsentRequired;
    return std::nullopt;
}

void permission(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const QString app = data["app"].toString();
    if (app.isEmpty()) return scenario.badField("permission", "app", "a bundle id");
    const auto status = statusNamed(data["answer"].toString());
    if (!status) return scenario.badField("permission", "answer", "\"granted\", \"denied\" or \"undecided\"");
    if (data.contains("stall") && (!data["stall"].isDouble() || data["stall"].toDouble() < 0))
        return scenario.badField("permission", "stall", "seconds, 0 or more");
    // What the user answers once asked. It stays empty when the script does not say, and
    // "undecided" is refused because being asked has to end in a decision.
    std::optional<qint32> whenAsked;
    if (data.contains("whenAsked")) {
        whenAsked = statusNamed(data["whenAsked"].toString());
        if (!whenAsked || *whenAsked == AppleEvents::kConsentRequired)
            return scenario.badField("permission", "whenAsked", "\"granted\" or \"denied\"");
    }
    host.form<SimAppleEvents>().setAnswer(app, *status, data["stall"].toDouble(), whenAsked);
}

void latency(ScenarioPlayer& scenario, SimPlayer& player, const QJsonObject& data) {
    const std::pair<const char*, SimPlayer::Member> reads[] = {{"position", SimPlayer::Member::playerPosition},
                                                               {"volume", SimPlayer::Member::soundVolume}};
    // Two passes over the same table: the first checks, the second sets. With {"position": 2,
    // "volume": -1} the bad volume is found before the position's latency has changed.
    for (const auto& [field, member] : reads)
        if (data.contains(field) && (!data[field].isDouble() || data[field].toDouble() < 0))
            return scenario.badField("latency", field, "seconds, 0 or more");
    for (const auto& [field, member] : reads)
        if (data.contains(field)) player.setLatency(member, data[field].toDouble());
}

// The keys are the same with or without a current track, which gives null for the id and title and
// false for the favourite, so readers of the state line need not test for missing keys.
QJsonObject describe(SimPlayer& player, bool running) {
    QJsonObject o;
    o["running"] = running;
    const auto track = player.currentTrack();
    if (track) {
        // Music's id is put together from the texts: artist "A", title "B" and album "C" give
        // "music:A|B|C". Two tracks that agree in these three therefore show the same id.
        o["trackID"] = player.kind() == SimPlayer::Kind::spotify
                           ? track->id
                           : "music:" + track->artist + u'|' + track->title + u'|' + track->album;
        o["title"] = track->title;
        o["favourite"] = track->favourite;
    } else {
        o["trackID"] = QJsonValue::Null;
        o["title"] = QJsonValue::Null;
        o["favourite"] = false;
    }
    o["playing"] = player.isPlaying();
    o["position"] = player.position();
    o["volume"] = player.volume();
    o["shuffle"] = player.shuffle();
    // Reported in the form that "modes" accepts for the same player, a boolean for Spotify and a
    // code text for Music.
    if (player.kind() == SimPlayer::Kind::spotify)
        o["repeat"] = player.repeat() != PlayerScripting::kRepeatOff;
    else
        o["repeat"] = SimPlayer::codeText(player.repeat());
    o["writes"] = QJsonArray::fromStringList(player.writes());
    return o;
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    scenario.addStateSection([&host](QJsonObject& line) {
        auto* players = host.simulated<SimPlayerScripting>();
        // A run without simulated players gets no "media" key at all, rather than an empty one.
        if (!players) return;
        // The cast selects the runningApplications declared by Host, which is asked for isRunning;
        // the launch and terminate handlers below go through ScriptedHost's.
        auto& running = static_cast<Host&>(host).runningApplications();
        QJsonObject described;
        described["spotify"] = describe(players->spotifyPlayer(), running.isRunning(PlayerScripting::kSpotifyBundleID));
        described["music"] = describe(players->musicPlayer(), running.isRunning(PlayerScripting::kMusicBundleID));
        QJsonObject media;
        media["players"] = described;
        media["prompts"] = QJsonArray::fromStringList(host.form<SimAppleEvents>().prompts());
        line["media"] = media;
    });

    // One handler body serves both events and tells them apart by its own copy of the name.
    // Neither goes through playerFor, so an application other than the two players can be named,
    // and no simulated players are needed.
    for (const char* event : {"launch", "terminate"}) {
        const QString name = QString::fromLatin1(event);
        scenario.on(name, [&scenario, &host, name](const QJsonObject& data) {
            const QString app = data["app"].toString();
            if (app.isEmpty()) return scenario.badField(name, "app", "a bundle id");
            if (name == QLatin1String("launch"))
                host.runningApplications().launch(app);
            else
                host.runningApplications().terminate(app);
        });
    }

    // The events that act on one player.
    using Action = std::function<void(ScenarioPlayer&, SimPlayer&, const QJsonObject&)>;
    // Each entry can rely on a valid player, since the loop below resolves it before calling the
    // action.
    const std::pair<const char*, Action> actions[] = {
        {"queue", queue},
        {"play", [](ScenarioPlayer&, SimPlayer& p, const QJsonObject&) { p.play(); }},
        {"pause", [](ScenarioPlayer&, SimPlayer& p, const QJsonObject&) { p.pause(); }},
        {"stop", [](ScenarioPlayer&, SimPlayer& p, const QJsonObject&) { p.stop(); }},
        {"next", [](ScenarioPlayer&, SimPlayer& p, const QJsonObject&) { p.next(); }},
        {"previous", [](ScenarioPlayer&, SimPlayer& p, const QJsonObject&) { p.previous(); }},
        {"seek",
         [](ScenarioPlayer& s, SimPlayer& p, const QJsonObject& data) {
             // A missing position is refused as well, as it is not a number; a seek has no
             // default.
             if (!data["position"].isDouble() || data["position"].toDouble() < 0)
                 return s.badField("seek", "position", "seconds, 0 or more");
             p.seek(data["position"].toDouble());
         }},
        {"volume",
         [](ScenarioPlayer& s, SimPlayer& p, const QJsonObject& data) {
             const double level = data["level"].toDouble(-1);
             // The range is checked before rounding, so 100.4 is refused although it would round
             // to 100. Within the range halves round up: 49.5 sets 50.
             if (!data["level"].isDouble() || level < 0 || level > 100)
                 return s.badField("volume", "level", "a number from 0 to 100");
             p.setVolume(int(std::lround(level)));
         }},
        {"modes", modes},
        {"latency", latency},
        {"notify",
         [](ScenarioPlayer& s, SimPlayer& p, const QJsonObject& data) {
             if (data.contains("userInfo") && !data["userInfo"].isObject())
                 return s.badField("notify", "userInfo", "an object");
             // No "userInfo" passes an empty optional, while "userInfo": {} passes a map without
             // entries, so a script can send either case.
             p.postRaw(data.contains("userInfo") ? std::optional(data["userInfo"].toObject().toVariantMap())
                                                 : std::nullopt);
         }},
    };
    for (const auto& [event, action] : actions) {
        const QString name = QString::fromLatin1(event);
        // The name and action are captured by copy because the table is local to bind, while the
        // handler runs later. When no player is found, playerFor has already reported it and the
        // action is skipped.
        scenario.on(name, [&scenario, &host, name, action](const QJsonObject& data) {
            if (SimPlayer* player = playerFor(scenario, host, name, data)) action(scenario, *player, data);
        });
    }
    // Registered apart from the table because it names an application by its bundle id and has no
    // player to resolve.
    scenario.on("permission", [&scenario, &host](const QJsonObject& data) { permission(scenario, host, data); });
}

}  // namespace PlayerScenarioEvents
