#pragma once

#include "platform/players/AppleScript.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class Clock;

// A simulated web browser, scripted by tests and scenarios: windows of tabs,
// each with an address, a title, perhaps a media element (its position moves
// with the host's clock while it plays, capped at its duration; no timer
// runs) and the page's media-session metadata. It answers the program's
// AppleScripts the way a browser's scripting dictionary and pages would, but
// only the script shapes and page scripts it knows, text for text: anything
// else is an error, so a script that drifts from its shape fails loudly.
// Safari speaks its own dialect ("do JavaScript", "current tab", "name");
// every other browser the Chromium one ("execute", "active tab", "title").
// Any thread.
class SimBrowser {
public:
    struct Media {
        bool paused = true;
        double currentTime = 0;              // seconds
        std::optional<double> duration = 0;  // none: not a number yet; may be infinite (a live stream)
        double volume = 1;                   // 0…1
        bool operator==(const Media&) const = default;
    };
    struct Session {
        QString title;
        QString artist;
        QString album;
        QStringList artwork;  // image addresses, in the page's order
        bool operator==(const Session&) const = default;
    };
    struct Tab {
        QString url;
        QString title;
        std::optional<Media> media;
        std::optional<Session> session;  // the page's media-session metadata
        bool ad = false;                 // an element of class "ad-showing" is on the page
        bool previousButton = false;
        bool nextButton = false;
        QStringList history;  // earlier addresses, oldest first
        QStringList clicks;   // what the page scripts did: "previous", "next", "back"
        bool operator==(const Tab&) const = default;
    };

    SimBrowser(QString bundleID, Clock& clock);
    SimBrowser(const SimBrowser&) = delete;
    SimBrowser& operator=(const SimBrowser&) = delete;

    const QString& bundleID() const { return m_bundleID; }
    bool isSafari() const;

    // The user's hand. A window index past the last window opens a new one; a
    // tab index past the window's last tab adds one. A tab set becomes its
    // window's active tab. Closing the last tab of a window closes the window.
    void setTab(int window, int index, const Tab& tab);
    bool closeTab(int window, int index);
    void clear();  // every window closes (the browser quit)
    // "Allow JavaScript from Apple Events"; on by default.
    void setJavaScript(bool allowed);
    bool javaScript() const;
    // An unresponsive browser lets every Apple event time out.
    void setUnresponsive(bool unresponsive);
    bool unresponsive() const;

    // The windows' tabs as they are now (the media's position brought up to now).
    QList<QList<Tab>> windows() const;

    // Runs one script addressed to this browser, whose Apple events the system
    // has let through. Errors: a shape or page script it does not know,
    // JavaScript turned off, no window for the probe.
    AppleScript::Outcome run(const QStringList& lines);

private:
    struct StoredTab {
        Tab tab;
        double anchor = 0;  // monotonic seconds at which the media's currentTime was true
    };
    struct Window {
        QList<StoredTab> tabs;
        int active = 0;
    };

    Tab now(const StoredTab& stored) const;         // m_mutex held
    void store(StoredTab& stored, const Tab& tab);  // m_mutex held
    // The page script's answer in one tab; an error for an unknown script.
    AppleScript::Outcome page(StoredTab& stored, const QString& js);              // m_mutex held
    AppleScript::Outcome mediaTabs(const QStringList& hosts, const QString& js);  // m_mutex held
    AppleScript::Outcome tabOnly(const QStringList& hosts);                       // m_mutex held
    AppleScript::Outcome probe(const QString& js);                                // m_mutex held

    const QString m_bundleID;
    Clock& m_clock;
    mutable std::mutex m_mutex;
    QList<Window> m_windows;
    bool m_javaScript = true;
    bool m_unresponsive = false;
};
