/*
 * Picks a browser by walking a fixed table and asking the running applications about each row's
 * bundle identifier. The two remembered facts, the chosen browser and the set refusing JavaScript,
 * are copied out under the lock, and the running check comes after it is released.
 */
#include "media/BrowserSource.h"

#include "platform/RunningApplications.h"

BrowserSource::BrowserSource(RunningApplications& running) : m_running(running) {}

const QList<BrowserSource::Browser>& BrowserSource::browsers() {
    // Row order is the priority: the loops below return at the first match. The table must not be
    // empty, as current() falls back to its front row.
    static const QList<Browser> table{
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome"), false},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave"), false},
        {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Edge"), false},
        {QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc"), false},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), true},
    };
    return table;
}

bool BrowserSource::runs(const Browser& browser) const { return m_running.isRunning(browser.bundleID); }

BrowserSource::Browser BrowserSource::current() const {
    std::optional<Browser> chosen;
    {
        std::lock_guard lock(m_lock);
        chosen = m_chosen;
    }
    // With Safari chosen but quit, and Edge and Arc running, the loop gives Edge; Safari wins
    // again once relaunched, since m_chosen is kept.
    if (chosen && runs(*chosen)) return *chosen;
    for (const auto& browser : browsers())
        if (runs(browser)) return browser;
    return browsers().front();
}

bool BrowserSource::isRunning() const {
    for (const auto& browser : browsers())
        if (runs(browser)) return true;
    return false;
}

void BrowserSource::setChosen(const Browser& browser) {
    std::lock_guard lock(m_lock);
    m_chosen = browser;
}

std::optional<QString> BrowserSource::blockedName() const {
    QSet<QString> blocked;
    {
        std::lock_guard lock(m_lock);
        blocked = m_javaScriptBlocked;
    }
    for (const auto& browser : browsers())
        if (blocked.contains(browser.bundleID) && runs(browser)) return browser.name;
    return std::nullopt;
}

void BrowserSource::setJavaScriptBlocked(const QString& bundleID, bool blocked) {
    std::lock_guard lock(m_lock);
    if (blocked)
        m_javaScriptBlocked.insert(bundleID);
    else
        m_javaScriptBlocked.remove(bundleID);
}
