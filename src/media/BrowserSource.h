#pragma once

#include <QList>
#include <QString>

#include <optional>

// Music and video playing in a web browser. So far: the known browsers and
// which of them commands go to.
namespace BrowserSource {

struct Browser {
    QString bundleID;
    QString name;
    bool isSafari = false;
    bool operator==(const Browser&) const = default;
};

// The known browsers, in order of priority: Chrome, Brave, Edge, Arc, Safari.
const QList<Browser>& browsers();

// The browser commands go to: the one whose tab gave the last track while it
// still runs, else the first known browser that runs, else Chrome.
Browser current();
// Whether any known browser runs.
bool isRunning();

// Remembers the browser whose tab gave the last track. Kept for the life of
// the process; current() passes over it while it is not running.
void setChosen(const Browser& browser);

// The name of the first known browser that runs and is known to refuse
// JavaScript from Apple Events; none otherwise. Asks no application anything.
std::optional<QString> blockedName();
// Records that a browser refused JavaScript from Apple Events (a script
// error mentioning JavaScript), or ran it again (a script that ran JavaScript).
void setJavaScriptBlocked(const QString& bundleID, bool blocked);

}  // namespace BrowserSource
