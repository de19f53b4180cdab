/*
 * Passes the base a lock state and shelf read once, before m_settings, built after the base,
 * receives the finished model.
 */
#include "support/TestModel.h"

#include "face/Unlocker.h"
#include "support/TestHost.h"
#include "widgets/shelf/ShelfStore.h"

TestModel::TestModel(TestHost& env, Role role)
    : IslandModel(env.clock(), env.defaults(), role,
                  {Unlocker::isScreenLocked(env.host().screenLock()), ShelfStore::load(env.defaults())}),
      m_settings(*this, env.defaults(), env.host().screens(), env.host().cameraHost()) {}
