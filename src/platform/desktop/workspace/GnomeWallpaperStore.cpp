/*
 * Turns the user's own background settings into a small JSON object and writes such an object
 * back. The two GSettings handles are opened on first use and then kept until destruction, a null
 * result included. read() uses the cached background handle, while replace() opens one of its own
 * for the change, so pending writes never sit on the handle that read() asks. replace() works in
 * strict order: parse the copy, check each value against the live schema, and only then write and
 * apply.
 */
#include "platform/desktop/workspace/GnomeWallpaperStore.h"

#include "platform/desktop/workspace/GnomeSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

// GLib names a structure field after Qt's `signals` keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <vector>

namespace {

// Three short texts; anything larger is no copy of them.
constexpr qsizetype kMaxStoreBytes = 64 * 1024;

QString noPictureSettings() {
    return QStringLiteral("this desktop has no picture setting the program knows (%1)")
        .arg(QLatin1String(GnomeSettings::kBackground));
}

bool isBackgroundKey(const QString& key) {
    for (const char* known : GnomeSettings::kBackgroundKeys)
        if (key == QLatin1String(known)) return true;
    return false;
}

}  // namespace

GnomeWallpaperStore::GnomeWallpaperStore() = default;

GnomeWallpaperStore::~GnomeWallpaperStore() {
    if (m_background) g_object_unref(m_background);
    if (m_session) g_object_unref(m_session);
}

GSettings* GnomeWallpaperStore::background() const {
    // The flag, not the pointer, records that the lookup was done: when open() gave null, later
    // calls return null again without another try.
    if (!m_lookedForBackground) {
        m_lookedForBackground = true;
        m_background = GnomeSettings::open(
            GnomeSettings::kBackground,
            {GnomeSettings::kPictureUri, GnomeSettings::kPictureUriDark, GnomeSettings::kPictureOptions});
    }
    return m_background;
}

GSettings* GnomeWallpaperStore::session() const {
    if (!m_lookedForSession) {
        m_lookedForSession = true;
        m_session = GnomeSettings::open(GnomeSettings::kSession, {GnomeSettings::kIdleDelay});
    }
    return m_session;
}

std::optional<QByteArray> GnomeWallpaperStore::read(QString* problem) const {
    GSettings* settings = background();
    if (!settings) {
        if (problem) *problem = noPictureSettings();
        return std::nullopt;
    }
    QJsonObject store;
    for (const char* key : GnomeSettings::kBackgroundKeys) {
        // Unlike g_settings_get_value(), this gives null for a key the user never set, which is
        // how defaults stay out of the copy.
        GVariant* set = g_settings_get_user_value(settings, key);
        if (!set) continue;
        if (g_variant_is_of_type(set, G_VARIANT_TYPE_STRING))
            store[QLatin1String(key)] = QString::fromUtf8(g_variant_get_string(set, nullptr));
        g_variant_unref(set);
    }
    // With no key set by the user this is "{}", a valid copy: replace() then resets each key.
    return QJsonDocument(store).toJson(QJsonDocument::Compact);
}

bool GnomeWallpaperStore::replace(const QByteArray& bytes, QString* problem) {
    const auto fail = [problem](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    if (bytes.size() > kMaxStoreBytes) return fail(QStringLiteral("the copy is too large to be the picture settings"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fail(QStringLiteral("the copy is not the picture settings"));
    const QJsonObject store = document.object();
    // One unknown key or non-string value refuses the whole copy, before any settings handle is
    // opened. A key that is absent is fine and means "reset".
    for (auto it = store.begin(); it != store.end(); ++it)
        if (!isBackgroundKey(it.key()) || !it.value().isString())
            return fail(QStringLiteral("the copy is not the picture settings (\"%1\")").arg(it.key()));

    GSettings* change = GnomeSettings::openBackgroundForChange();
    if (!change) return fail(noPictureSettings());
    GSettingsSchema* schema = nullptr;
    // g_object_get() hands over a reference to the schema, released at the end. With a null schema
    // no string can pass the check below, only resets.
    g_object_get(change, "settings-schema", &schema, nullptr);
    // Every value is checked before any is written: the keys change together or not at all.
    std::vector<GVariant*> values;
    QString refused;
    for (const char* key : GnomeSettings::kBackgroundKeys) {
        GVariant* value = nullptr;
        const QJsonValue wanted = store.value(QLatin1String(key));
        // A new GVariant is floating; sinking it makes the reference ours, so the value survives
        // the checks and g_settings_set_value() and is released once below.
        if (wanted.isString()) value = g_variant_ref_sink(g_variant_new_string(wanted.toString().toUtf8().constData()));
        // Stored before the checks, so that a break still leaves the value where the cleanup loop
        // finds it.
        values.push_back(value);
        // A locked key refuses the copy even when it would only be reset.
        if (!g_settings_is_writable(change, key)) {
            refused = QStringLiteral("the desktop's picture setting \"%1\" is locked").arg(QLatin1String(key));
            break;
        }
        GSettingsSchemaKey* schemaKey = schema ? g_settings_schema_get_key(schema, key) : nullptr;
        // The type is tested before the range, as the range check expects a value of the key's own
        // type. The range check turns down a string that an enumerated key does not list.
        const bool fits =
            !value || (schemaKey && g_variant_is_of_type(value, g_settings_schema_key_get_value_type(schemaKey)) &&
                       g_settings_schema_key_range_check(schemaKey, value));
        if (schemaKey) g_settings_schema_key_unref(schemaKey);
        if (!fits) {
            refused = QStringLiteral("the copy's \"%1\" is no value the desktop takes").arg(QLatin1String(key));
            break;
        }
    }
    // A refusal leaves values shorter than the key list, but then this block is skipped; otherwise
    // both have the same length and the index matches.
    if (refused.isEmpty()) {
        for (size_t i = 0; i < values.size(); ++i) {
            const char* key = GnomeSettings::kBackgroundKeys[i];
            if (values[i])
                g_settings_set_value(change, key, values[i]);
            else
                g_settings_reset(change, key);
        }
        // On a handle in delay-apply mode the writes and resets above wait for this call and go
        // out together.
        g_settings_apply(change);
    }
    for (GVariant* value : values)
        if (value) g_variant_unref(value);
    if (schema) g_settings_schema_unref(schema);
    g_object_unref(change);
    return refused.isEmpty() || fail(refused);
}

std::optional<bool> GnomeWallpaperStore::screenSaverWillHideCover() const {
    GSettings* settings = session();
    if (!settings) return std::nullopt;
    GVariant* delay = g_settings_get_value(settings, GnomeSettings::kIdleDelay);
    std::optional<bool> hides;
    // The delay is in seconds and 0 means the session never goes idle: 300 answers true, 0 answers
    // false. Another type leaves the answer empty.
    if (g_variant_is_of_type(delay, G_VARIANT_TYPE_UINT32)) hides = g_variant_get_uint32(delay) != 0;
    g_variant_unref(delay);
    return hides;
}
