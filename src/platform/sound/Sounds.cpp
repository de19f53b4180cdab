/*
 * Maps alert names to sound theme events through one static table, which both lookups walk from
 * the top. Its rows must stay sorted by name, because tableNames() returns them in table order
 * without sorting.
 */
#include "platform/sound/Sounds.h"

const QList<Sounds::Entry>& Sounds::table() {
    // Ids from the freedesktop sound theme, which every desktop theme falls back to.
    static const QList<Entry> entries = {
        {"Basso", "dialog-error"},      {"Blow", "window-attention"},     {"Bottle", "message"},
        {"Frog", "window-question"},    {"Funk", "dialog-warning"},       {"Glass", "alarm-clock-elapsed"},
        {"Hero", "complete"},           {"Morse", "phone-outgoing-busy"}, {"Ping", "message-new-instant"},
        {"Pop", "dialog-information"},  {"Purr", "power-plug"},           {"Sosumi", "bell"},
        {"Submarine", "service-login"}, {"Tink", "audio-volume-change"},
    };
    return entries;
}

// The match is exact and case-sensitive: "Glass" gives "alarm-clock-elapsed", "glass" gives an
// empty string.
QString Sounds::themeEvent(const QString& name) {
    for (const auto& entry : table())
        if (name == QLatin1String(entry.name)) return QString::fromLatin1(entry.themeEvent);
    return {};
}

QStringList Sounds::tableNames() {
    QStringList names;
    for (const auto& entry : table()) names.append(QString::fromLatin1(entry.name));
    return names;
}
