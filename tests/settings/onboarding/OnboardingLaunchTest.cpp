#include "settings/onboarding/Onboarding.h"

#include "base/SettingsKeys.h"
#include "settings/SettingsSubsystem.h"
#include "settings/SettingsWindow.h"
#include "settings/onboarding/OnboardingView.h"
#include "support/ScenarioStage.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

// A fresh home: launch shows the first-run window on the notched display;
// its "Open Settings" opens the settings window through the delegate and the
// first-run window stays open.
TEST(OnboardingLaunch, AFirstLaunchShowsTheWindowAndOpenSettingsKeepsIt) {
    ScenarioStage stage;
    Onboarding* onboarding = stage.delegate.settings().onboarding();
    ASSERT_NE(onboarding, nullptr);
    QWidget* window = onboarding->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(560, 600));
    EXPECT_EQ(onboarding->view()->stage(), OnboardingView::Stage::greeting);

    const auto tap = [&](const char* name) {
        for (auto* button : window->findChildren<QPushButton*>(name))
            if (button->isVisibleTo(window)) return button->click();
        ADD_FAILURE() << name;
    };
    tap("onboarding.getStarted");
    tap("onboarding.continue");
    tap("onboarding.openSettings");
    stage.env.clock().runPending();
    ASSERT_NE(stage.delegate.settings().window(), nullptr);
    EXPECT_TRUE(stage.delegate.settings().window()->window()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Settings::onboardingDone.read(stage.env.defaults(), false));
}
