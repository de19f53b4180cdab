#pragma once

#include "platform/players/AppleScript.h"
#include "platform/sim/players/SimBrowser.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

class Clock;
class SimAppleEvents;
class Threads;

// The script runner of the simulated host: each script is addressed to one
// simulated browser by its "tell application id" line, and runs only as the
// system would let it: never to an application that is not running (a
// script must not launch one; it fails with -600), through
// SimAppleEvents::admitEvent (an undecided target shows a consent prompt;
// refused: -1743), and against an unresponsive browser it times out after 2 s
// of host time (-1712 "AppleEvent timed out."). Every script is recorded.
// Any thread.
class SimAppleScript final : public AppleScript {
public:
    struct Services {
        Clock& clock;
        Threads& threads;
        SimAppleEvents& events;
        std::function<bool(const QString&)> isRunning;  // whether an application with a bundle id runs
    };

    explicit SimAppleScript(Services services);

    Outcome run(const QString& source) override;

    // The browser with that bundle identifier, made on first use.
    SimBrowser& browser(const QString& bundleID);
    // The browsers made so far, by bundle identifier.
    QStringList browserIDs() const;

    struct Script {
        QString bundleID;  // empty when the script named no application
        QString source;
        bool inBackground = false;
    };
    // Every script run so far, in order.
    QList<Script> scripts() const;

private:
    Services m_services;
    mutable std::mutex m_mutex;  // guards the two below; never held while a script runs
    std::map<QString, std::unique_ptr<SimBrowser>> m_browsers;
    QList<Script> m_scripts;
};
