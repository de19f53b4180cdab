/*
 * Separates the decision from its effects: forEnvironment() only reads the variables it is given,
 * and apply() carries the result out, with at most one of platform and warning filled.
 */
#include "platform/desktop/QtPlatformChoice.h"

#include <cstdio>

QtPlatformChoice QtPlatformChoice::forEnvironment(const QProcessEnvironment& environment) {
    // A variable set to an empty string counts as unset.
    const auto set = [&environment](const char* name) { return !environment.value(name).isEmpty(); };
    if (!set("WAYLAND_DISPLAY")) return {};
    const QString chosen = environment.value("QT_QPA_PLATFORM");
    if (chosen.isEmpty()) {
        if (set("DISPLAY")) return {QStringLiteral("xcb"), {}};
        return {{}, QString::fromUtf8(kWaylandOnly)};
    }
    // Chosen by hand: only Wayland itself earns the warning.
    if (chosen.startsWith(QLatin1String("wayland"))) return {{}, QString::fromUtf8(kWaylandOnly)};
    return {};
}

void QtPlatformChoice::apply() {
    const QtPlatformChoice choice = forEnvironment(QProcessEnvironment::systemEnvironment());
    // Child processes started later inherit this value by default.
    if (!choice.platform.isEmpty()) qputenv("QT_QPA_PLATFORM", choice.platform.toUtf8());
    if (!choice.warning.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(choice.warning));
}
