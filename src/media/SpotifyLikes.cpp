#include "media/SpotifyLikes.h"

#include "base/ScanLog.h"
#include "base/LogText.h"

#include <QUrlQuery>

SpotifyLikes& SpotifyLikes::shared() {
    static SpotifyLikes* instance = new SpotifyLikes;  // kept for the life of the process
    return *instance;
}

void SpotifyLikes::setStatus(const QString& status) {
    if (status == m_status) return;
    m_status = status;
    emit statusChanged();
}

// Logging in and the code exchange come with the Spotify login; until then
// no login waits for a code (no verifier is set), so a code is not taken.
void SpotifyLikes::handleCallback(const QUrl& url) {
    const QUrlQuery query(url);
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (!error.isEmpty()) {
        setStatus(QStringLiteral("Spotify said: ") + error);
        ScanLog::write(QStringLiteral("spotify: login refused — ") + LogText::oneLine(error));
        return;
    }
    setStatus(QStringLiteral("That login didn't come back with a code."));
}
