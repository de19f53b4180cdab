#pragma once

#include "model/IslandModel.h"
#include "settings/ModelSettings.h"

class TestHost;

// An island model made and kept current as the program does: on the test
// host's clock and settings, starting from the session's lock state and the
// remembered shelf, its settings-derived fields following the settings and
// the screens.
class TestModel : public IslandModel {
public:
    explicit TestModel(TestHost& env, Role role = Role::live);

private:
    ModelSettings m_settings;
};
