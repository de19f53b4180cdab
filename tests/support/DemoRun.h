#pragma once

#include "support/ScenarioRun.h"

class TestHost;

// The demo scenario that the run command plays, played by the real program.
// The demo names files beside itself (covers, a headphones' report, files
// for the shelf); the run reads it from the home folder, so everything in
// the scenarios folder is copied there first.
namespace DemoRun {

// Plays the demo from env's home folder; a missing source folder or a file
// that cannot be copied is a test failure, and the run is then empty.
ScenarioRun play(const TestHost& env);

}  // namespace DemoRun
