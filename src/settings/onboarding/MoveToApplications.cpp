/*
 * Offers to copy a program running outside the Applications folder into it and restart from there.
 * Cheap checks come first, then the question, then clearing the destination, copying and
 * relaunching, each step ending the offer if it fails. True is returned only once termination has
 * been requested, so on false the caller carries on as usual.
 */
#include "settings/onboarding/MoveToApplications.h"

#include "base/SettingsKeys.h"
#include "platform/Alerts.h"
#include "platform/Application.h"
#include "platform/workspace/ApplicationBundle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace MoveToApplications {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("MoveToApplications", text); }

void showFailure(Alerts& alerts, const QString& reason) {
    alerts.run(Alert{tr("Couldn't move Halvane"),
                     tr("Drag it into Applications in Finder instead. (") + reason + u')',
                     {},
                     false,
                     {},
                     {}});
}
}  // namespace

bool offerIfNeeded(const Services& s) {
    const QString bundle = s.bundle.bundlePath();
    if (bundle.isEmpty() || QFileInfo(bundle).suffix() != QLatin1String("app")) return false;
    const QString root = s.bundle.applicationsFolder();
    // The added slash keeps a sibling such as "/Applications Old/Halvane.app" from counting as
    // inside "/Applications"; subfolders do count.
    if (root.isEmpty() || bundle.startsWith(root + u'/')) return false;
    if (Settings::declinedMoveToApplications.read(s.defaults, false)) return false;

    s.application.activate();
    const int answer =
        s.alerts.run(Alert{tr("Move Halvane to your Applications folder?"),
                           tr("Halvane needs to live in Applications so the permissions you give it are remembered."),
                           {tr("Move to Applications"), tr("Not Now")},
                           false,
                           {},
                           {}});
    // 0 is the first button, "Move to Applications"; any other answer is stored as a refusal and
    // silences later offers. The failures below store nothing, so the offer can come again.
    if (answer != 0) {
        Settings::declinedMoveToApplications.write(s.defaults, true);
        return false;
    }

    const QString destination = root + u'/' + QFileInfo(bundle).fileName();
    QString problem;
    if (s.bundle.exists(destination)) {
        // Only an older copy of this application is put aside; anything
        // else there is the user's, and stays.
        if (s.bundle.identifier(destination) != Application::bundleIdentifier()) {
            showFailure(s.alerts, tr("%1 is already there and is not Halvane").arg(destination));
            return false;
        }
        if (!s.bundle.trash(destination, &problem)) {
            showFailure(s.alerts, problem);
            return false;
        }
    }
    if (!s.bundle.copyTree(bundle, destination, &problem)) {
        showFailure(s.alerts, problem);
        return false;
    }
    // A copy that cannot be started is started by hand; this one still ends.
    s.bundle.relaunchAfterExit(destination);
    // Comes after the relaunch is arranged, since that waits for this process to exit.
    s.application.terminate();
    return true;
}

}  // namespace MoveToApplications
