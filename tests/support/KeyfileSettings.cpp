/*
 * Sets the variables GLib reads for its settings backend and the user's folders, then asks GLib
 * what it really uses, because a choice made earlier in the process stays. Qt's `signals` macro is
 * put aside for the GLib headers, which use that word as a name.
 */
#include "support/KeyfileSettings.h"

#include <QFile>

#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

std::optional<QString> useKeyfileSettings(const QString& home, const char* schema) {
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* found = source ? g_settings_schema_source_lookup(source, schema, TRUE) : nullptr;
    // Must come before any use of the schema: g_settings_new aborts the process when it is
    // missing.
    if (!found) return QStringLiteral("%1 is not installed").arg(QLatin1String(schema));
    g_settings_schema_unref(found);
    GSettingsBackend* backend = g_settings_backend_get_default();
    const QString kind = QString::fromUtf8(G_OBJECT_TYPE_NAME(backend));
    g_object_unref(backend);
    if (kind != "GKeyfileSettingsBackend") return QStringLiteral("GLib chose %1 before this test").arg(kind);
    const QString configDir = QString::fromUtf8(g_get_user_config_dir());
    if (configDir != home + "/.config")
        return QStringLiteral("GLib fixed the user's folders before this test: %1").arg(configDir);
    return std::nullopt;
}
