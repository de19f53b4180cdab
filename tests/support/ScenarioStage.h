#pragma once

#include "app/AppDelegate.h"
#include "app/HangWatchdog.h"
#include "app/ScenarioEvents.h"
#include "platform/Application.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "support/TestHost.h"
#include "support/TestScreens.h"

#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

// A launched delegate on a notched screen with a scenario player bound to it
// as the program binds it; what the player reports is kept in `reports`.
struct ScenarioStage {
    TestHost env;
    AppDelegate delegate{env.host()};
    QStringList reports;
    ScenarioPlayer player{env.clock(), [this](const QString& text) { reports.append(text); }};

    ScenarioStage() {
        env.host().screens().setScreens({TestScreens::notchedBuiltIn()});
        delegate.setWatchdogFactory([] {
            HangWatchdog::Environment inert;
            inert.sleep = [](double) { return false; };
            return std::make_unique<HangWatchdog>(std::move(inert));
        });
        env.host().application().setDelegate(&delegate);
        env.host().application().finishLaunching();
        env.clock().runPending();
        player.bindHost(env.host());
        ScenarioEvents::registerEvents(player, delegate, env.host());
    }
    ~ScenarioStage() { env.host().application().setDelegate(nullptr); }

    // Plays `events` (the inside of a scenario's event list) and 5 s more.
    void play(const QByteArray& events) {
        reports.clear();
        ASSERT_TRUE(player.loadJson(R"({"events": [)" + events + "]}"));
        player.start();
        env.clock().advance(5);
    }
};
