/*
 * Requests trust first and opens the settings link only if that request returns false.
 */
#include "settings/onboarding/AskForAccessibility.h"

#include "platform/input/Accessibility.h"
#include "platform/workspace/Workspace.h"

#include <QUrl>

void askForAccessibility(Accessibility& accessibility, Workspace& workspace) {
    if (accessibility.requestTrust()) return;
    workspace.open(QUrl(kAccessibilitySettingsLink));
}
