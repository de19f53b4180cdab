/*
 * Runs a script against the simulated browser it names, after a row of checks: a target is named,
 * it is running, it admits the event and it responds. The first check that fails decides the
 * error; otherwise SimBrowser::run() interprets the trimmed lines. Browsers are made on demand and
 * shared by later scripts.
 */
#include "platform/sim/players/SimAppleScript.h"

#include "platform/Clock.h"
#include "platform/Threads.h"
#include "platform/sim/players/SimAppleEvents.h"

#include <QRegularExpression>

SimAppleScript::SimAppleScript(Services services) : m_services(std::move(services)) {}

SimBrowser& SimAppleScript::browser(const QString& bundleID) {
    std::lock_guard lock(m_mutex);
    // The map holds pointers, so a returned reference stays valid when other browsers are added.
    auto& slot = m_browsers[bundleID];
    if (!slot) slot = std::make_unique<SimBrowser>(bundleID, m_services.clock);
    return *slot;
}

QStringList SimAppleScript::browserIDs() const {
    std::lock_guard lock(m_mutex);
    QStringList ids;
    for (const auto& [id, browser] : m_browsers) ids.append(id);
    return ids;
}

QList<SimAppleScript::Script> SimAppleScript::scripts() const {
    std::lock_guard lock(m_mutex);
    return m_scripts;
}

AppleScript::Outcome SimAppleScript::run(const QString& source) {
    QStringList lines;
    for (const QString& line : source.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines.append(trimmed);
    }
    const QString bundleID = AppleScript::toldApplication(lines);
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the checks, so scripts that fail them are listed too.
        m_scripts.append({bundleID, source, m_services.clock.inBackgroundTask()});
    }
    if (bundleID.isEmpty())
        return AppleScript::failure(-2741, QStringLiteral("Syntax error: the script does not address an application."));
    if (!m_services.isRunning(bundleID))
        return AppleScript::failure(-600, QStringLiteral("Application isn't running."));
    // This may show a consent prompt, so it follows the running check: a script for a target that
    // isn't running prompts nobody.
    if (!m_services.events.admitEvent(bundleID))
        return AppleScript::failure(-1743, QStringLiteral("Not authorized to send Apple events to %1.").arg(bundleID));
    SimBrowser& target = browser(bundleID);
    if (target.unresponsive()) {
        // Every script runs its events with a 2-second time-out.
        m_services.threads.stall(2);
        return AppleScript::failure(-1712, QStringLiteral("AppleEvent timed out."));
    }
    return target.run(lines);
}
