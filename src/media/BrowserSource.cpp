#include "media/BrowserSource.h"

#include "platform/Host.h"
#include "platform/RunningApplications.h"

#include <QSet>

#include <mutex>
#include <optional>

namespace BrowserSource {
namespace {

std::mutex g_lock;                // guards g_chosen and g_jsBlocked
std::optional<Browser> g_chosen;  // the browser whose tab gave the last track
QSet<QString> g_jsBlocked;        // bundle identifiers of browsers refusing JavaScript

bool runs(const Browser& browser) { return Host::current().runningApplications().isRunning(browser.bundleID); }

}  // namespace

const QList<Browser>& browsers() {
    static const QList<Browser> table{
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome"), false},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave"), false},
        {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Edge"), false},
        {QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc"), false},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari"), true},
    };
    return table;
}

Browser current() {
    std::optional<Browser> chosen;
    {
        std::lock_guard lock(g_lock);
        chosen = g_chosen;
    }
    if (chosen && runs(*chosen)) return *chosen;
    for (const auto& browser : browsers())
        if (runs(browser)) return browser;
    return browsers().front();
}

bool isRunning() {
    for (const auto& browser : browsers())
        if (runs(browser)) return true;
    return false;
}

void setChosen(const Browser& browser) {
    std::lock_guard lock(g_lock);
    g_chosen = browser;
}

std::optional<QString> blockedName() {
    QSet<QString> blocked;
    {
        std::lock_guard lock(g_lock);
        blocked = g_jsBlocked;
    }
    for (const auto& browser : browsers())
        if (blocked.contains(browser.bundleID) && runs(browser)) return browser.name;
    return std::nullopt;
}

void setJavaScriptBlocked(const QString& bundleID, bool blocked) {
    std::lock_guard lock(g_lock);
    if (blocked)
        g_jsBlocked.insert(bundleID);
    else
        g_jsBlocked.remove(bundleID);
}

}  // namespace BrowserSource
