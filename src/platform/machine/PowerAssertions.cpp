/*
 * Gives each assertion kind its power-manager name; a value outside the enum yields an empty
 * string.
 */
#include "platform/machine/PowerAssertions.h"

QString PowerAssertions::typeName(Kind kind) {
    switch (kind) {
    case Kind::preventUserIdleDisplaySleep: return QStringLiteral("PreventUserIdleDisplaySleep");
    case Kind::preventUserIdleSystemSleep: return QStringLiteral("PreventUserIdleSystemSleep");
    }
    return {};
}
