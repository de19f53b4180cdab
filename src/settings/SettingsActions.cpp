/*
 * Holds one shared table, made on first use with default hooks.
 */
#include "settings/SettingsActions.h"

SettingsActions& SettingsActions::shared() {
    static SettingsActions table;
    return table;
}
