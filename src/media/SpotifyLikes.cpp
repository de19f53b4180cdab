/*
 * Logs in to the user's Spotify account with an authorization code and PKCE, then reads and
 * changes whether a track is in the library. logIn() opens the browser, handleCallback() matches
 * what comes back, exchange() trades the code for tokens, and store() keeps the refresh token in
 * the keychain and the access token in memory. Library calls first go through token(), which
 * renews an access token that has run out. Requests run in the background and are answered on the
 * main thread. logOut() raises m_generation, by which late token answers are recognised and
 * dropped.
 */
#include "media/SpotifyLikes.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "base/WebEndpoints.h"
#include "platform/Clock.h"
#include "platform/workspace/Workspace.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString kNoCode = QStringLiteral("That login didn't come back with a code.");
const QString kTrackPrefix = QStringLiteral("spotify:track:");
constexpr double kEarly = 60;              // seconds before Spotify's expiry a token is given up
constexpr double kDefaultLifetime = 3600;  // when the answer says nothing

QString text(const Secret& secret) { return QString::fromUtf8(secret.data(), secret.size()); }

// Spelled out because QChar's own letter and digit tests also accept other scripts.
bool isAsciiLetterOrDigit(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The answer's body as a list of booleans; none when it is anything else.
std::optional<QList<bool>> booleans(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QList<bool> values;
    for (const auto& value : doc.array()) {
        // One element of another type spoils the whole list. An empty array is still a valid,
        // empty list, so callers must check before taking its first value.
        if (!value.isBool()) return std::nullopt;
        values.append(value.toBool());
    }
    return values;
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

}  // namespace

// A refresh token in the keychain counts as being logged in; no request is made here, and the
// first token() call fetches an access token. The web object is shared so that a background
// request can keep it alive after this object is gone.
SpotifyLikes::SpotifyLikes(const Services& services, QObject* parent)
    : QObject(parent),
      m_services(services),
      m_web(std::make_shared<BackgroundWeb>(services.clock, kMaxAnswerBytes, kDeadlineSeconds, ScanLog::write)) {
    m_loggedIn = m_services.keychain.read(baseQuery(), false).has_value();
}

SpotifyLikes::~SpotifyLikes() = default;

QString SpotifyLikes::clientID(const UserDefaults& defaults) {
    return Settings::spotifyClientID.read(defaults, QString());
}

void SpotifyLikes::setClientID(UserDefaults& defaults, const QString& id) {
    // Every white space goes, line breaks too: a client ID copied from a web
    // page often carries a trailing newline, which Spotify would refuse.
    Settings::spotifyClientID.write(defaults, id.trimmed());
}

// Announces even an unchanged text, while setLoggedIn() stays silent when nothing changes.
void SpotifyLikes::setStatus(const QString& status) {
    m_status = status;
    emit changed();
}

void SpotifyLikes::setLoggedIn(bool loggedIn) {
    if (m_loggedIn == loggedIn) return;
    m_loggedIn = loggedIn;
    emit changed();
}

QString SpotifyLikes::randomString(int length) {
    static const QString kAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    // A byte below 198 (three times 66) maps onto the alphabet evenly; the
    // rest are drawn again, so no character is likelier than another.
    constexpr quint32 kAccepted = 3 * 66;
    QString out;
    out.reserve(length);
    QRandomGenerator* random = QRandomGenerator::system();
    while (out.size() < length) {
        quint32 word = random->generate();
        // One 32-bit draw gives four bytes, used from the lowest up. Byte 197 gives index 65, the
        // final `~`; byte 198 is skipped. The size is tested here too, so the result never runs
        // past the length asked for.
        for (int i = 0; i < 4 && out.size() < length; ++i, word >>= 8) {
            const quint32 byte = word & 0xFF;
            if (byte < kAccepted) out.append(kAlphabet[int(byte % 66)]);
        }
    }
    return out;
}

// The S256 form of PKCE: the 32-byte digest becomes 43 URL-safe characters once the padding is
// left off. The browser's address carries only this hash; the verifier itself is sent later, with
// the code.
QString SpotifyLikes::challenge(const QString& verifier) {
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Keys and values are escaped apart from the `=` and `&` that join them, so a value containing
// either can't start a new field. `a-b c` becomes `a%2Db%20c`.
QByteArray SpotifyLikes::formBody(const Form& form) {
    // Unreserved marks are escaped too: only letters and digits stay as they are.
    const QByteArray marks = "-._~";
    QByteArray body;
    for (const auto& [key, value] : form) {
        if (!body.isEmpty()) body.append('&');
        body.append(QUrl::toPercentEncoding(key, {}, marks));
        body.append('=');
        body.append(QUrl::toPercentEncoding(value, {}, marks));
    }
    return body;
}

// An expires_in of 3600 gives 3540 seconds, and so does a missing or non-numeric one. The result
// is never below 60, so a tiny or negative value can't make every call ask for a new token.
double SpotifyLikes::lifetime(const QJsonValue& expiresIn) {
    const double seconds = (expiresIn.isDouble() ? expiresIn.toDouble() : kDefaultLifetime) - kEarly;
    return std::max(kEarly, seconds);
}

// Takes the full track URI or the bare 22-character identifier. Other URIs, such as an episode's,
// fail the second test through their colons, and the callers then answer without any request. What
// follows the prefix isn't checked.
std::optional<QString> SpotifyLikes::bareID(const QString& trackID) {
    if (trackID.startsWith(kTrackPrefix)) return trackID.mid(kTrackPrefix.size());
    if (trackID.size() == 22 && std::all_of(trackID.begin(), trackID.end(), isAsciiLetterOrDigit)) return trackID;
    return std::nullopt;
}

void SpotifyLikes::logIn() {
    const QString id = clientID(m_services.defaults);
    if (id.isEmpty()) {
        setStatus(QStringLiteral("Paste your client ID first."));
        return;
    }
    // A new login replaces any earlier one: only this verifier and state count.
    m_verifier = Secret::fromText(randomString(kVerifierLength));
    m_state = Secret::fromText(randomString(kStateLength));

    QUrl address = m_services.endpoints.url(WebService::spotifyAccounts, QStringLiteral("/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), id);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), kRedirect);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("code_challenge"), challenge(text(*m_verifier)));
    query.addQueryItem(QStringLiteral("scope"), kScope);
    query.addQueryItem(QStringLiteral("state"), text(*m_state));
    address.setQuery(query);
    if (!address.isValid()) return;
    // Set before the browser opens, so the waiting text can't replace a status set by the
    // callback.
    setStatus(QStringLiteral("Waiting for Spotify…"));
    m_services.workspace.open(address);
}

// The state is checked before the error and the code are looked at, so a callback from elsewhere
// can't put its own text into the status or start an exchange.
void SpotifyLikes::handleCallback(const QUrl& url) {
    const QUrlQuery query(url);
    // Takes the first value of a repeated parameter and an empty string for a missing one, so an
    // absent code and an empty code are handled alike below.
    const auto first = [&query](const QString& name) {
        const auto values = query.allQueryItemValues(name, QUrl::FullyDecoded);
        return values.isEmpty() ? QString() : values.front();
    };
    const QString error = first(QStringLiteral("error"));
    const QString code = first(QStringLiteral("code"));
    const bool stateMatches = m_state && query.hasQueryItem(QStringLiteral("state")) &&
                              m_state->sameAs(Secret::fromText(first(QStringLiteral("state"))));
    if (!m_verifier || !stateMatches) {
        // Any page can open the program's URL: only the browser coming back
        // from this login knows its state. Such a callback tells nothing
        // about the account, so a login that stands or is under way keeps
        // its status; only a late tab with nothing under way hears why
        // nothing happened.
        if (m_verifier) ScanLog::write(QStringLiteral("spotify: login callback ignored — state doesn't match"));
        if (!m_verifier && !m_loggedIn) setStatus(kNoCode);
        return;
    }
    if (!error.isEmpty()) {
        setStatus(QStringLiteral("Spotify said: ") + error);
        ScanLog::write(QStringLiteral("spotify: login refused — ") + LogText::oneLine(error));
        return;
    }
    if (code.isEmpty()) {
        setStatus(kNoCode);
        return;
    }
    // The code is traded once: both secrets are cleared before the request goes out, so a second
    // callback with the same state no longer matches. The verifier is moved to a local first
    // because exchange() still needs it.
    const Secret verifier = std::move(*m_verifier);
    m_verifier.reset();
    m_state.reset();
    exchange(code, verifier);
}

void SpotifyLikes::exchange(const QString& code, const Secret& verifier) {
    QPointer self(this);
    // Remembered now and compared when the answer arrives. If it was 3 here and a logout has made
    // it 4, the answer is dropped before anything is stored.
    const quint64 generation = m_generation;
    post(
        {{QStringLiteral("client_id"), clientID(m_services.defaults)},
         {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
         {QStringLiteral("code"), code},
         {QStringLiteral("redirect_uri"), kRedirect},
         {QStringLiteral("code_verifier"), text(verifier)}},
        [self, generation](const std::optional<QJsonObject>& answer) {
            // Logged out meanwhile: the tokens must not bring the account back.
            if (!self || self->m_generation != generation) return;
            if (!answer) {
                self->setStatus(QStringLiteral("Couldn't finish the login. Check the client ID and the redirect URI."));
                return;
            }
            // Stored before the status is chosen, because store() decides from the keychain and
            // the access token whether the login holds. loginEnded comes last, so its listeners
            // find the tokens and the status in place.
            self->store(*answer);
            const bool in = self->m_loggedIn;
            self->setStatus(in ? QStringLiteral("Logged in.") : QStringLiteral("Spotify didn't send a token back."));
            ScanLog::write(QStringLiteral("spotify: login ") + (in ? "succeeded" : "failed"));
            emit self->loginEnded(in);
        });
}

// The background task holds the clock and the web object itself and never goes through `self`,
// which is tested only on the main thread. If this object is gone by then, `then` isn't called at
// all.
void SpotifyLikes::send(BackgroundWeb::Request request, std::function<void(const BackgroundWeb::Answer&)> then) {
    QPointer self(this);
    Clock* clock = &m_services.clock;
    clock->inBackground([self, clock, web = m_web, request = std::move(request), then = std::move(then)] {
        const BackgroundWeb::Answer answer = web->send(request);
        clock->onMain([self, answer, then] {
            if (self) then(answer);
        });
    });
}

// Every kind of failure reaches the caller as an empty answer: no response, a status outside 200
// to 299, or a body that isn't a JSON object. Of a refusal only the status is logged, never the
// body.
void SpotifyLikes::post(const Form& form, Answer answer) {
    BackgroundWeb::Request request;
    request.method = "POST";
    request.url = m_services.endpoints.url(WebService::spotifyAccounts, QStringLiteral("/api/token"));
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = formBody(form);
    request.timeoutMs = kTokenTimeoutMs;
    send(std::move(request), [answer = std::move(answer)](const BackgroundWeb::Answer& reply) {
        if (!reply.reached || reply.status == 0) return answer(std::nullopt);
        if (!isSuccess(reply.status)) {
            ScanLog::write(QStringLiteral("spotify: token endpoint returned HTTP %1").arg(reply.status));
            return answer(std::nullopt);
        }
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return answer(std::nullopt);
        answer(doc.object());
    });
}

void SpotifyLikes::store(const QJsonObject& answer) {
    if (const QJsonValue access = answer.value(QStringLiteral("access_token")); access.isString()) {
        m_accessToken = Secret::fromText(access.toString());
        // Counted on the monotonic clock, so a change of the system's time neither prolongs nor
        // shortens the token's life.
        m_expiresAt = m_services.clock.monotonic() + lifetime(answer.value(QStringLiteral("expires_in")));
    }
    // A refresh answer may come without a new refresh token; the stored one then stays in use.
    if (const QJsonValue refresh = answer.value(QStringLiteral("refresh_token")); refresh.isString()) {
        // One replacing write: when it fails the token stored before stays.
        if (!m_services.keychain.save(baseQuery(), kLabel, Secret::fromText(refresh.toString()),
                                      Keychain::Access{kLabel}))
            ScanLog::write(QStringLiteral("spotify: couldn't keep the refresh token in the keychain"));
    }
    // Both tokens are needed. The keychain is read back instead of relying on the save, so a
    // failed first save doesn't count as a login.
    setLoggedIn(m_services.keychain.read(baseQuery(), false).has_value() && m_accessToken.has_value());
}

// Answers at once while the access token holds. Otherwise the first caller starts a refresh and
// those arriving during it join its list, so a burst of calls costs one request. Without a stored
// refresh token the answer is empty. The answer may thus come before this method returns, and
// callers must be ready for that.
void SpotifyLikes::token(TokenAnswer answer) {
    if (m_accessToken && m_services.clock.monotonic() < m_expiresAt)
        return answer(QByteArray(m_accessToken->data(), m_accessToken->size()));
    if (m_refreshWaiting) {
        m_refreshWaiting->push_back(std::move(answer));
        return;
    }
    const auto refresh = m_services.keychain.read(baseQuery(), false);
    if (!refresh) return answer(std::nullopt);
    auto waiting = std::make_shared<std::vector<TokenAnswer>>();
    waiting->push_back(std::move(answer));
    // Set before the request is sent, so that a call made from here on joins this list. The
    // callback holds the same list through its own pointer and can still answer it after logOut()
    // has dropped the member.
    m_refreshWaiting = waiting;
    QPointer self(this);
    const quint64 generation = m_generation;
    post({{QStringLiteral("client_id"), clientID(m_services.defaults)},
          {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
          {QStringLiteral("refresh_token"), text(*refresh)}},
         [self, generation, waiting](const std::optional<QJsonObject>& reply) {
             std::optional<QByteArray> bearer;
             // An answer for an account logged out meanwhile is not stored; a
             // refused refresh leaves the old token and the login as they were.
             if (self && self->m_generation == generation) {
                 // Cleared only when the generation matches. After a logout the member may already
                 // belong to a newer refresh, whose callers must stay in it; the old callers then
                 // get an empty bearer.
                 self->m_refreshWaiting.reset();
                 if (reply) {
                     self->store(*reply);
                     if (self->m_accessToken)
                         bearer = QByteArray(self->m_accessToken->data(), self->m_accessToken->size());
                 }
             }
             // Taken out first: an answer may ask for a token again.
             const std::vector<TokenAnswer> answers = std::move(*waiting);
             for (const auto& each : answers) each(bearer);
         });
}

void SpotifyLikes::request(QByteArray method, const QString& path, const QString& bare, const QByteArray& bearer,
                           std::function<void(const BackgroundWeb::Answer&)> then) {
    BackgroundWeb::Request request;
    request.method = std::move(method);
    request.url = m_services.endpoints.url(WebService::spotifyApi, path);
    QUrlQuery query;
    // The track travels as a full URI in the query, whichever form the caller gave, and the
    // request has no body.
    query.addQueryItem(QStringLiteral("uris"), kTrackPrefix + bare);
    request.url.setQuery(query);
    request.headers = {{"Authorization", "Bearer " + bearer}};
    request.timeoutMs = kApiTimeoutMs;
    send(std::move(request), std::move(then));
}

// The answer has three outcomes: saved, not saved, or empty when it can't be told. An unusable
// identifier is answered at once, without a token or a request.
void SpotifyLikes::isSaved(const QString& trackID, std::function<void(std::optional<bool>)> answer) {
    const auto bare = bareID(trackID);
    if (!bare) return answer(std::nullopt);
    QPointer self(this);
    token([self, bare = *bare, answer = std::move(answer)](const std::optional<QByteArray>& bearer) {
        if (!self || !bearer) return answer(std::nullopt);
        self->request("GET", QStringLiteral("/v1/me/library/contains"), bare, *bearer,
                      [self, generation = self->m_generation, answer](const BackgroundWeb::Answer& reply) {
                          // A like of an account logged out meanwhile can't be told any more.
                          if (!self || self->m_generation != generation) return answer(std::nullopt);
                          if (!reply.reached) {
                              ScanLog::write(QStringLiteral("spotify: like check failed — no response"));
                              return answer(std::nullopt);
                          }
                          // The body decides here, not the status: anything but an array of
                          // booleans is a failure, and the status only goes into the log. One
                          // track was asked about, so the first value is its answer.
                          const auto values = booleans(reply.body);
                          if (!values) {
                              ScanLog::write(QStringLiteral("spotify: like check failed — HTTP %1").arg(reply.status));
                              return answer(std::nullopt);
                          }
                          if (values->isEmpty()) return answer(std::nullopt);
                          answer(values->front());
                      });
    });
}

// Adds the track with PUT and removes it with DELETE, on the same address. The answer is true only
// for a status from 200 to 299; a missing token, an unusable identifier or no response gives
// false, on which PlayerModes takes its shown value back.
void SpotifyLikes::setSaved(bool saved, const QString& trackID, std::function<void(bool)> answer) {
    const auto bare = bareID(trackID);
    if (!bare) return answer(false);
    QPointer self(this);
    token([self, saved, bare = *bare, answer = std::move(answer)](const std::optional<QByteArray>& bearer) {
        if (!self || !bearer) return answer(false);
        self->request(
            saved ? "PUT" : "DELETE", QStringLiteral("/v1/me/library"), bare, *bearer,
            [saved, bare, answer](const BackgroundWeb::Answer& reply) {
                if (!reply.reached || reply.status == 0) return answer(false);
                const bool ok = isSuccess(reply.status);
                ScanLog::write(QStringLiteral("spotify: %1 %2 — %3")
                                   .arg(saved ? "liked" : "unliked", LogText::oneLine(bare),
                                        ok ? QStringLiteral("ok") : QStringLiteral("HTTP %1").arg(reply.status)));
                answer(ok);
            });
    });
}

void SpotifyLikes::logOut() {
    // Raised first, so that an exchange, a refresh or a like check still under way finds another
    // number and can't restore or report on the old account.
    ++m_generation;
    // A login under way ends too: its callback finds no verifier and state.
    m_verifier.reset();
    m_state.reset();
    // The refresh in flight answers its own callers; later ones start afresh.
    m_refreshWaiting.reset();
    m_services.keychain.remove(baseQuery());
    m_accessToken.reset();
    m_expiresAt = 0;
    // Assigned directly, not through setLoggedIn(), so that the changed() sent by setStatus()
    // announces the login and the text together. By then the tokens are gone too, and loggedOut()
    // follows last.
    m_loggedIn = false;
    setStatus(QStringLiteral("Logged out."));
    emit loggedOut();
}
