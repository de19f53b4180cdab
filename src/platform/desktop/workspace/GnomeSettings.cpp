#include "platform/desktop/workspace/GnomeSettings.h"

// GLib names a structure field after Qt's `signals` keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <atomic>

namespace GnomeSettings {

namespace {
// Whether the settings' backend was ever reached: syncing one never used
// would start it (dconf's, on the session bus) only to wait for nothing.
std::atomic<bool> g_opened{false};
}  // namespace

GSettings* open(const char* schema, std::initializer_list<const char*> keys) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();  // not owned
    if (!source) return nullptr;
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema, TRUE);
    if (!found) return nullptr;
    bool complete = true;
    for (const char* key : keys) complete = complete && g_settings_schema_has_key(found, key);
    GSettings* settings = complete ? g_settings_new_full(found, nullptr, nullptr) : nullptr;
    g_settings_schema_unref(found);
    if (settings) g_opened = true;
    return settings;
}

GSettings* openBackgroundForChange() {
    GSettings* background = open(kBackground, {kPictureUri, kPictureUriDark, kPictureOptions});
    if (background) g_settings_delay(background);
    return background;
}

bool resetBackground() {
    GSettings* background = openBackgroundForChange();
    if (!background) return false;
    // Applied together: GNOME never shows a picture with another's options.
    for (const char* key : kBackgroundKeys) g_settings_reset(background, key);
    g_settings_apply(background);
    g_object_unref(background);
    return true;
}

void sync() {
    if (g_opened) g_settings_sync();
}

}  // namespace GnomeSettings
