#include "settings/onboarding/OpenApp.h"

#include "platform/Clock.h"
#include "platform/workspace/RunningApplications.h"
#include "platform/workspace/Workspace.h"

#include <memory>

namespace {

// One opening under way: how many looks found nothing so far.
struct Opening {
    QString bundleID;
    OpenApp::Services services;
    std::function<void(bool)> done;
    int misses = 0;
};

void look(const std::shared_ptr<Opening>& opening) {
    Clock& clock = opening->services.clock;
    if (opening->services.running.isRunning(opening->bundleID)) {
        clock.after(OpenApp::kSettle, [opening] { opening->done(true); });
        return;
    }
    ++opening->misses;
    clock.after(OpenApp::kInterval, [opening] {
        if (opening->misses >= OpenApp::kChecks) return opening->done(false);
        look(opening);
    });
}

}  // namespace

void openApp(const QString& bundleID, const OpenApp::Services& services, std::function<void(bool)> done) {
    auto opening = std::make_shared<Opening>(Opening{bundleID, services, std::move(done)});
    if (!opening->done) opening->done = [](bool) {};
    const auto location = services.workspace.applicationLocation(bundleID);
    if (!location) return opening->done(false);
    services.workspace.openApplication(*location);
    look(opening);
}
