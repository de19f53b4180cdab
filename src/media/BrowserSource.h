#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <mutex>
#include <optional>

class RunningApplications;

// Music and video playing in a web browser. So far: the known browsers and
// which of them commands go to. It remembers the browser of the last track and
// the browsers that refuse JavaScript, so one instance lives for the life of
// the process, made by its owner. Callable from any thread.
class BrowserSource {
public:
    struct Browser {
        QString bundleID;
        QString name;
        bool isSafari = false;
        bool operator==(const Browser&) const = default;
    };

    explicit BrowserSource(RunningApplications& running);

    // The known browsers, in order of priority: Chrome, Brave, Edge, Arc, Safari.
    static const QList<Browser>& browsers();

    // The browser commands go to: the one whose tab gave the last track while it
    // still runs, else the first known browser that runs, else Chrome.
    Browser current() const;
    // Whether any known browser runs.
    bool isRunning() const;

    // Remembers the browser whose tab gave the last track; current() passes
    // over it while it is not running.
    void setChosen(const Browser& browser);

    // The name of the first known browser that runs and is known to refuse
    // JavaScript from Apple Events; none otherwise. Asks no application anything.
    std::optional<QString> blockedName() const;
    // Records that a browser refused JavaScript from Apple Events (a script
    // error mentioning JavaScript), or ran it again (a script that ran JavaScript).
    void setJavaScriptBlocked(const QString& bundleID, bool blocked);

private:
    bool runs(const Browser& browser) const;

    RunningApplications& m_running;
    // Players' background tasks read these while the main thread writes them.
    mutable std::mutex m_lock;          // held only to read or write the two fields below
    std::optional<Browser> m_chosen;    // the browser whose tab gave the last track
    QSet<QString> m_javaScriptBlocked;  // bundle identifiers of browsers refusing JavaScript
};
