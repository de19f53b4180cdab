#pragma once

#include "settings/onboarding/OnboardingBasicsPage.h"
#include "settings/onboarding/OnboardingFacePage.h"
#include "settings/onboarding/OnboardingNotificationsPage.h"

class QWidget;
class SettingsState;

namespace OnboardingPages {

// What each page uses.
struct Services {
    OnboardingBasicsPage::Services basics;
    OnboardingFacePage::Services face;
    OnboardingNotificationsPage::Services notifications;
};

// The permission page for the stored page number: 2 notifications, 1 face, any other the basics.
QWidget* make(int welcomePage, SettingsState& state, const Services& services, QWidget* parent);

}  // namespace OnboardingPages
