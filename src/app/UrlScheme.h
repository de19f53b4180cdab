#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class Alerts;
class Application;

// The program's URL scheme: halvane://scan and halvane://setup start a face
// scan or the face set-up once the user has confirmed it in an alert,
// halvane://onboarding and halvane://settings bring up those windows, and
// halvane://spotify-callback goes to the Spotify login. Any other host, or a
// URL that does not parse, is ignored without a word. While one link
// confirmation shows, further scan and set-up links are dropped (one log line
// per burst): any page can send them by the thousand, and each would open
// its alert inside the last. Main thread only.
class UrlScheme {
public:
    // What the URLs lead to. `canScan` says whether a scan or a set-up can be
    // started now (no alert is shown otherwise). Empty functions are allowed.
    struct Actions {
        std::function<bool()> canScan;
        std::function<void()> scan;
        std::function<void()> setUp;
        std::function<void()> showOnboarding;
        std::function<void()> showSettings;
        std::function<void(const QUrl&)> spotifyCallback;
    };

    using Reporter = std::function<void(const QString&)>;

    // `report` takes the log line of a dropped burst; none: the program's log.
    UrlScheme(Alerts& alerts, Application& application, Actions actions, Reporter report = {});

    void handle(const QString& url);

private:
    bool confirm(const QString& message, const QString& informative, const QString& accept);

    Alerts& m_alerts;
    Application& m_application;
    Actions m_actions;
    Reporter m_report;
    bool m_confirming = false;
    bool m_droppedThisBurst = false;
};
