#include "settings/onboarding/OnboardingPages.h"

namespace OnboardingPages {

QWidget* make(int welcomePage, SettingsState& state, const Services& services, QWidget* parent) {
    switch (welcomePage) {
    case 2: return new OnboardingNotificationsPage(services.notifications, state, parent);
    case 1: return new OnboardingFacePage(services.face, state, parent);
    default: return new OnboardingBasicsPage(services.basics, state, parent);
    }
}

}  // namespace OnboardingPages
