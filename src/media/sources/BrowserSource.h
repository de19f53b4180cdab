#pragma once

#include "media/sources/AutomationPermission.h"
#include "model/media/NowPlaying.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

class AppleScript;
class AudioHardware;
class Clock;
class RunningApplications;
class WebEndpoints;

// Music and video playing in a web browser, read and driven through
// AppleScript: a small page script runs in every tab of a known media site and
// tells what the page's media element and media-session metadata say. When a
// browser refuses JavaScript from Apple Events it falls back to the tab's
// address and title, and to the system's audio for whether it makes sound.
//
// Only browsers that run are ever addressed (a script must never launch one).
// Snapshots address only browsers whose Automation permission is already
// granted, so polling never puts a consent prompt in front of the user.
// Script failures are logged once per distinct message; nothing throws.
//
// One instance for the life of the process, made by its owner: it remembers
// the browser of the last track, the browsers refusing JavaScript and a cover
// address per track. Every member but blockedName() and the pure texts
// blocks on the browsers, so call them off the main thread. Any thread;
// scripts run one at a time (the script lock is always taken before the
// state lock, never the reverse).
class BrowserSource {
public:
    struct Browser {
        QString bundleID;
        QString name;
        bool isSafari = false;
        bool operator==(const Browser&) const = default;
    };

    struct Services {
        RunningApplications& running;
        AppleScript& scripts;
        AudioHardware& audio;
        Clock& clock;
        const WebEndpoints& endpoints;              // where video thumbnails come from
        AutomationPermission::Services permission;  // what each browser's permission asks
    };

    explicit BrowserSource(const Services& services);

    // The known browsers, in order of priority: Chrome, Brave, Edge, Arc,
    // Safari, then those only a desktop's players show: Firefox, Chromium,
    // Vivaldi, Opera.
    static const QList<Browser>& browsers();

    // The browser commands go to: the one whose tab gave the last track while it
    // still runs, else the first known browser that runs, else Chrome.
    Browser current() const;
    // Whether any known browser runs.
    bool isRunning() const;

    // The Automation permission for one known browser (Chrome's for any other id).
    AutomationPermission& automation(const QString& bundleID) const;

    // What plays in the browsers now: a playing media-site tab wins, else the
    // paused one of the browser that gave the last track, else the first
    // paused one in browser order; without any, the tab-only reading of
    // browsers that refuse JavaScript. None when no granted browser answers.
    std::optional<NowPlaying> snapshot() const;
    // The cover address remembered for a browser track; none when there is none.
    std::optional<QUrl> artworkURL(const QString& trackID) const;

    struct SongName {
        QString title;
        QString artist;
        bool operator==(const SongName&) const = default;
    };
    // A video-site page's title and channel cleaned into song and artist; any
    // other page's come back as they are.
    static SongName songName(const QString& title, const QString& channel, const QString& url);

    // The AppleScript running `js` in the browser's media-site tabs.
    static QString script(const QString& js, const Browser& in);
    // Runs one script in a running browser; its text answer, or none when the
    // browser does not run, the script fails (logged once per message) or the
    // answer has no text.
    std::optional<QString> run(const QString& source, const Browser& in) const;

    // Transport in the current browser; the answers are not needed.
    void playPause() const;
    void previous() const;
    void next() const;
    // Moves the first media-site tab's media; nothing for a non-finite time.
    void seek(double seconds) const;
    // Moves every media-site tab's volume by `delta` points; the first one's
    // new volume (0…100), none when no tab has media or the answer is odd.
    std::optional<int> changeVolume(int delta) const;

    // The current browser's Automation permission.
    AutomationPermission::State permission(bool askUser) const;
    // Asks every running browser's permission in order, with a prompt; false at
    // the first not granted (the rest are not asked), none with no browser running.
    std::optional<bool> askOpenBrowsers() const;
    // Runs a one-line JavaScript in the first running browser: true when it ran,
    // false when the browser refuses JavaScript, none when the question stays
    // open (nothing runs, no window, refused permission).
    std::optional<bool> javaScriptAllowed() const;
    // What the running browsers answered when asked with the desktop's
    // dialogs: askOpenBrowsers(), then, when every browser consented,
    // javaScriptAllowed() (none otherwise), and the current browser's name.
    struct Consent {
        std::optional<bool> automation;
        std::optional<bool> javaScript;
        QString name;
    };
    Consent askConsent() const;
    // The name of the first known browser that runs and is known to refuse
    // JavaScript from Apple Events; none otherwise. Asks no application anything.
    std::optional<QString> blockedName() const;

    // Remembers the browser whose tab gave the last track; current() passes
    // over it while it is not running.
    void setChosen(const Browser& browser);
    // Records that a browser refused JavaScript from Apple Events, or ran it again.
    void setJavaScriptBlocked(const QString& bundleID, bool blocked);

    // A video page's thumbnail: the first "v" item of its query, as one path
    // segment under the thumbnail host; none without one.
    std::optional<QUrl> youTubeThumbnail(const QString& address) const;

private:
    bool runs(const Browser& browser) const;
    // Running, and allowed Apple events without asking the user.
    bool addressable(const Browser& browser) const;
    std::optional<NowPlaying> tabOnly() const;
    bool isMakingSound(const Browser& browser) const;
    void runInCurrent(const QString& js) const;
    void remember(const QString& trackID, const std::optional<QUrl>& cover) const;
    void choose(const Browser& browser) const;
    void markBlocked(const QString& bundleID, bool blocked) const;

    RunningApplications& m_running;
    AppleScript& m_scripts;
    AudioHardware& m_audio;
    Clock& m_clock;
    const WebEndpoints& m_endpoints;
    std::map<QString, std::shared_ptr<AutomationPermission>> m_automation;  // fixed after construction

    // Lets one script run at a time; guards the two fields below it.
    mutable std::mutex m_scriptLock;
    mutable QString m_lastFailure;                 // the last script failure message logged
    mutable bool m_warnedAboutJavaScript = false;  // the JavaScript hint has been logged

    // Held only briefly; guards the fields below it.
    mutable std::mutex m_lock;
    mutable std::optional<Browser> m_chosen;    // the browser whose tab gave the last track
    mutable QSet<QString> m_javaScriptBlocked;  // bundle identifiers of browsers refusing JavaScript
    mutable QHash<QString, QUrl> m_artwork;     // cover address per track identifier; only grows
};
