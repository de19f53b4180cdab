#pragma once

#include "media/sources/AutomationPermission.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

// A test world with the simulated Spotify and Music: launching them,
// setting their permission, and running calls in a background task as the
// program does. On the way out it checks that no scripting call reached a
// player outside a background task.
struct TestPlayers {
    TestHost env;

    ~TestPlayers() {
        for (SimPlayer* player : {&spotify(), &music()})
            for (const auto& call : player->calls())
                EXPECT_TRUE(call.inBackground)
                    << SimPlayer::memberName(call.member).toStdString() << " ran on the main thread";
    }

    // A track by "Band", 200 s long.
    static SimTrack track(const QString& id, const QString& title) {
        SimTrack t;
        t.id = id;
        t.title = title;
        t.artist = "Band";
        t.duration = 200;
        return t;
    }

    SimPlayerScripting& scripting() { return env.host().playerScripting(); }
    SimPlayer& spotify() { return scripting().spotifyPlayer(); }
    SimPlayer& music() { return scripting().musicPlayer(); }
    AutomationPermission::Services permission() {
        return {env.host().runningApplications(), env.host().appleEvents(), env.clock(), env.host().threads()};
    }

    void launch(const SimPlayer& player) { env.host().runningApplications().launch(player.bundleID()); }
    void answer(const SimPlayer& player, qint32 status, std::optional<qint32> whenAsked = std::nullopt) {
        env.host().appleEvents().setAnswer(player.bundleID(), status, 0, whenAsked);
    }
    // Runs, granted, with a queue of `tracks` on its first track.
    void ready(SimPlayer& player, const QList<SimTrack>& tracks, bool playing = true) {
        launch(player);
        answer(player, AppleEvents::kGranted);
        player.setQueue(tracks, 0, 0, playing, false);
    }

    // Runs `work` in a background task, as the program's callers do, and
    // hands back its result.
    template <class Work>
    auto background(Work work) {
        using Result = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<Result>) {
            bool ran = false;
            env.clock().inBackground([&] {
                work();
                ran = true;
            });
            env.clock().runPending();
            EXPECT_TRUE(ran);
        } else {
            std::optional<Result> result;
            env.clock().inBackground([&] { result.emplace(work()); });
            env.clock().runPending();
            EXPECT_TRUE(result.has_value());
            return result.value_or(Result{});
        }
    }
};
