#pragma once

#include "media/BackgroundWeb.h"
#include "platform/session/Keychain.h"
#include "platform/session/Secret.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class UserDefaults;
class WebEndpoints;
class Workspace;

// The link to the user's Spotify account for liked songs. The user registers
// a Spotify application of their own and pastes its client ID; logging in
// opens Spotify's accounts service in the browser (authorization code with
// PKCE, no client secret), which comes back to the program's URL scheme at
// "halvane://spotify-callback" with a code that is exchanged for tokens.
//
// The refresh token lives only in the keychain, the access token only in
// memory; neither, nor the verifier, the state or a code, is ever logged or
// written anywhere else. Requests go to the endpoints' "spotifyAccounts" and
// "spotifyApi" addresses; each blocks a background task, and its answer comes
// back on the main thread. Main thread only; one instance, kept by the
// application for the life of the process.
class SpotifyLikes : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Keychain& keychain;
        QString account;  // the current user's login name: the keychain item's account
        Workspace& workspace;
        const WebEndpoints& endpoints;
    };

    static inline const QString kService = QStringLiteral("com.halvane.app.spotify");
    static inline const QString kLabel = QStringLiteral("Halvane — Spotify");
    static inline const QString kRedirect = QStringLiteral("halvane://spotify-callback");
    static inline const QString kScope = QStringLiteral("user-library-read user-library-modify");
    static constexpr int kTokenTimeoutMs = 15'000;
    static constexpr int kApiTimeoutMs = 12'000;
    // Tokens and likes are a few hundred bytes; no answer takes longer than this whole.
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;
    static constexpr double kDeadlineSeconds = 30;
    static constexpr int kVerifierLength = 64;
    // A login's own random state: a callback without it is not the browser
    // coming back from this login, but any page opening the program's URL.
    static constexpr int kStateLength = 32;

    // Reads the keychain once: logged in when a refresh token is stored.
    explicit SpotifyLikes(const Services& services, QObject* parent = nullptr);
    ~SpotifyLikes() override;

    bool isLoggedIn() const { return m_loggedIn; }
    // The last status sentence for the settings window; empty at first.
    const QString& status() const { return m_status; }

    // The client ID in "spotifyClientID" ("" when none); written trimmed of
    // white space (spaces, tabs, line breaks) at both ends.
    static QString clientID(const UserDefaults& defaults);
    static void setClientID(UserDefaults& defaults, const QString& id);

    // Starts a login in the browser; without a client ID only says so.
    void logIn();
    // Takes the redirect URL of a login. An error or a code counts only while
    // a login is under way and the URL carries that login's state; any other
    // URL leaves the status of a standing or running login as it is.
    void handleCallback(const QUrl& url);
    // Forgets the account: the keychain item, the access token and a login
    // under way. Answers still in flight for the account are dropped.
    void logOut();

    // Whether the song is in the user's library; `answer` gets none when it
    // can't be told (not a Spotify track, no token, a failed request).
    void isSaved(const QString& trackID, std::function<void(std::optional<bool>)> answer);
    // Adds the song to the library (`saved`) or removes it; `answer` gets
    // whether Spotify accepted.
    void setSaved(bool saved, const QString& trackID, std::function<void(bool)> answer);

    // The id of a track URI ("spotify:track:<id>"), or a bare 22-character
    // id of letters and digits as it is; none for anything else.
    static std::optional<QString> bareID(const QString& trackID);
    // `length` characters drawn uniformly from the 66 unreserved characters
    // (letters, digits, "-._~") of the system's random source.
    static QString randomString(int length);
    // The S256 challenge of a verifier: base64url of its SHA-256, no "=".
    static QString challenge(const QString& verifier);
    using Form = std::vector<std::pair<QString, QString>>;
    // A form body in which only letters and digits stay unescaped.
    static QByteArray formBody(const Form& form);
    // Seconds an access token is used for, from the token answer's
    // "expires_in": 60 s before Spotify's expiry, at least 60 s, 3540 s
    // when it is missing or not a number.
    static double lifetime(const QJsonValue& expiresIn);

signals:
    // isLoggedIn or status changed.
    void changed();
    // A code exchange ended; the player modes look the like up again.
    void loginEnded(bool loggedIn);
    void loggedOut();

private:
    using Answer = std::function<void(std::optional<QJsonObject>)>;
    using TokenAnswer = std::function<void(std::optional<QByteArray>)>;

    Keychain::Query baseQuery() const { return {kService, m_services.account}; }
    void setStatus(const QString& status);
    void setLoggedIn(bool loggedIn);
    void exchange(const QString& code, const Secret& verifier);
    void post(const Form& form, Answer answer);
    void store(const QJsonObject& answer);
    void token(TokenAnswer answer);
    void send(BackgroundWeb::Request request, std::function<void(const BackgroundWeb::Answer&)> then);
    void request(QByteArray method, const QString& path, const QString& bare, const QByteArray& bearer,
                 std::function<void(const BackgroundWeb::Answer&)> then);

    Services m_services;
    // Shared with the requests in flight, which may end after this object.
    std::shared_ptr<BackgroundWeb> m_web;
    bool m_loggedIn = false;
    QString m_status;
    std::optional<Secret> m_accessToken;
    double m_expiresAt = 0;  // monotonic seconds
    std::optional<Secret> m_verifier;
    std::optional<Secret> m_state;
    // Bumped by logOut(): an answer started under an older value belongs to
    // an account that is gone and changes nothing.
    quint64 m_generation = 0;
    // The callers waiting for the refresh in flight, when there is one:
    // Spotify rotates refresh tokens, so a second refresh could be refused.
    std::shared_ptr<std::vector<TokenAnswer>> m_refreshWaiting;
};
