#include "settings/onboarding/AskForAccessibility.h"

#include "platform/Accessibility.h"
#include "platform/Workspace.h"

#include <QUrl>

void askForAccessibility(Accessibility& accessibility, Workspace& workspace) {
    if (accessibility.requestTrust()) return;
    workspace.open(QUrl(kAccessibilitySettingsLink));
}
