#include "media/SpotifyLikes.h"

#include "base/ScanLog.h"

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
        // The value comes from outside: it may not start a line of its own in the log.
        QString shown = error;
        for (QChar& c : shown)
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        ScanLog::write(QStringLiteral("spotify: login refused — ") + shown);
        return;
    }
    setStatus(QStringLiteral("That login didn't come back with a code."));
}
