#pragma once

#include <QString>

class Accessibility;
class Workspace;

// Where System Settings lists the applications allowed to use Accessibility.
inline const QString kAccessibilitySettingsLink =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

// Asks for Accessibility trust with the system's prompt and, when the
// process is not trusted (the user answers later), opens that list as
// well. Main thread.
void askForAccessibility(Accessibility& accessibility, Workspace& workspace);
