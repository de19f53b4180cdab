#pragma once

#include <QString>

#include <functional>

class Clock;
class RunningApplications;
class Workspace;

// Starting a player or browser for the first-run pages, so that macOS can
// ask its consent about it.
namespace OpenApp {

// What opening an application reaches; each must outlive every opening.
struct Services {
    Clock& clock;
    Workspace& workspace;
    RunningApplications& running;
};

// The running list is looked at this many times, this far apart; once the
// application shows in it, it is given a moment more to settle.
inline constexpr int kChecks = 40;
inline constexpr double kInterval = 0.25;
inline constexpr double kSettle = 1.0;

}  // namespace OpenApp

// Opens the installed application with `bundleID` in the background (it is
// not brought forward) and answers through `done`, on the main thread,
// whether it runs: true 1 s after it first shows among the running
// applications, false at once (before this returns) when it is not
// installed or not known by its identifier here, and false after 40
// looks 0.25 s apart (about 10 s) that never found it. A refused open is
// not an answer of its own: the looks decide. Never blocks; main thread.
void openApp(const QString& bundleID, const OpenApp::Services& services, std::function<void(bool)> done);
