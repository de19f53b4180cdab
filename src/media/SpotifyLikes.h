#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The link to the user's Spotify account for liked songs: a login in the
// browser (authorization code with PKCE) that comes back to the program's
// URL scheme at "halvane://spotify-callback". One shared instance, main thread.
class SpotifyLikes : public QObject {
    Q_OBJECT
public:
    static SpotifyLikes& shared();

    bool isLoggedIn() const { return m_loggedIn; }
    const QString& status() const { return m_status; }

    // Takes the redirect URL of a login: an error is reported, a code is
    // exchanged for tokens when a login is waiting for it.
    void handleCallback(const QUrl& url);

signals:
    void statusChanged();

private:
    SpotifyLikes() = default;
    void setStatus(const QString& status);

    bool m_loggedIn = false;
    QString m_status;
};
