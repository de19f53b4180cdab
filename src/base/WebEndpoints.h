#pragma once

#include "base/EnumText.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class UserDefaults;

// The web services the program talks to.
enum class WebService { lrclib, spotifyAccounts, spotifyApi, spotifyOEmbed, videoThumbnail };

template <>
struct EnumTexts<WebService> {
    static constexpr std::array names{
        std::pair{WebService::lrclib, "lrclib"},
        std::pair{WebService::spotifyAccounts, "spotifyAccounts"},
        std::pair{WebService::spotifyApi, "spotifyApi"},
        std::pair{WebService::spotifyOEmbed, "spotifyOEmbed"},
        std::pair{WebService::videoThumbnail, "videoThumbnail"},
    };
};

// Where each web service is reached: its built-in base address, unless a
// setting names another one (scheme, host, optional port, optional path
// prefix). A setting is taken only when it is https, or plain http to this
// machine's loopback address (for tests); anything else is logged once and
// the built-in address used, so a stray value can never send the user's
// requests in the clear to another host. Scenarios point a service at their
// own loopback server in memory, leaving the stored settings untouched.
// Safe to use from any thread.
class WebEndpoints {
public:
    using Reporter = std::function<void(const QString&)>;

    WebEndpoints(const UserDefaults& defaults, Reporter report);

    // The base address in use now.
    QUrl base(WebService service) const;
    // `path` ("/api/get") under the base address, with the base's path prefix.
    // `mode` says how `path` is written (QUrl::StrictMode: percent-encoded).
    QUrl url(WebService service, const QString& path, QUrl::ParsingMode mode = QUrl::DecodedMode) const;

    // Points the service elsewhere for this run only; false (logged) when the
    // address would not be accepted as a setting either.
    bool redirect(WebService service, const QUrl& base);

    static QUrl builtIn(WebService service);
    // Whether a request may go to `url` at all: https anywhere, plain http to
    // this machine's loopback address only. Every redirect hop is held to it.
    static bool mayGoTo(const QUrl& url);
    // The address when it is acceptable as a base address, else nothing.
    static std::optional<QUrl> accepted(const QUrl& url);

private:
    const UserDefaults& m_defaults;
    Reporter m_report;
    mutable std::mutex m_mutex;
    std::map<WebService, QUrl> m_redirects;
    mutable QSet<QString> m_reported;  // "service value" pairs already logged
};
