#include "settings/OnboardingPages.h"

#include <QWidget>

namespace OnboardingPages {

// The pages' rows come with their own work; until then each page is an
// empty view that names itself.
QWidget* make(int welcomePage, SettingsState&, const SettingsWindow::Services&, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(welcomePage == 2   ? QStringLiteral("onboarding.page.notifications")
                        : welcomePage == 1 ? QStringLiteral("onboarding.page.face")
                                           : QStringLiteral("onboarding.page.basics"));
    return page;
}

}  // namespace OnboardingPages
