#include "settings/onboarding/OpenApp.h"

#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kApp = QStringLiteral("com.example.player");
const QString kPath = QStringLiteral("/Applications/Player.app");

}  // namespace

// The answer and when it comes, on the virtual clock: at once when the
// application is not installed; 1 s after the look that first finds it
// running (looks at 0, 0.25, … 9.75 s); false once the 40th look and its
// pause are over, at 10 s. Every opening that finds the application asks
// the workspace to open it, in the background.
TEST(OpenApp, AnswersWhenTheApplicationRunsOrAfterFortyLooks) {
    const struct {
        const char* what;
        bool installed;
        bool running;                      // already running before the open
        std::optional<double> startAfter;  // from the open until it runs
        bool answer;
        double at;  // seconds after the open
    } cases[] = {
        {"not installed", false, false, std::nullopt, false, 0},
        {"already running", true, true, std::nullopt, true, 1},
        {"starts late", true, false, 2.0, true, 3},
        {"starts between two looks", true, false, 2.1, true, 3.25},
        {"found by the last look", true, false, 9.75, true, 10.75},
        {"starts after the last look", true, false, 9.8, false, 10},
        {"never starts", true, false, std::nullopt, false, 10},
    };
    for (const auto& c : cases) {
        TestHost env;
        auto& workspace = env.host().workspace();
        if (c.installed) workspace.setApplications({{kApp, "Player.app", kPath, c.startAfter}});
        if (c.running) env.host().runningApplications().launch(kApp);
        std::optional<bool> answer;
        const double start = env.clock().monotonic();
        double answeredAt = -1;
        openApp(kApp, {env.clock(), workspace, env.host().runningApplications()}, [&](bool runs) {
            answer = runs;
            answeredAt = env.clock().monotonic() - start;
        });
        EXPECT_EQ(workspace.launched(), c.installed ? QStringList{kPath} : QStringList{}) << c.what;
        env.clock().advance(30);
        ASSERT_TRUE(answer.has_value()) << c.what;
        EXPECT_EQ(*answer, c.answer) << c.what;
        EXPECT_DOUBLE_EQ(answeredAt, c.at) << c.what;
        EXPECT_EQ(env.clock().scheduledCount(), 0) << c.what << ": nothing keeps looking";
    }
}
