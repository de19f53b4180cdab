/*
 * Registers handlers for four scenario events that act on simulated parts of the desktop: its
 * pictures, its wallpaper store and its application bundles. A handler checks the fields it reads
 * first, then asks the host for the simulated part, and only then changes anything, so a bad field
 * is reported even in a run that lacks that part. Relative picture paths are resolved against the
 * scenario's folder and tidied before they are handed on. The bundle events also share one flag
 * with the state section, which writes nothing until a bundle has been placed. bind() must run
 * before the scenario plays its events, since it is what connects them.
 */
#include "platform/scenario/WorkspaceScenarioEvents.h"

#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/workspace/SimApplicationBundle.h"
#include "platform/sim/workspace/SimWallpaperStore.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <memory>

namespace WorkspaceScenarioEvents {

namespace {

constexpr auto kEvent = "desktopPicture";
// Display numbers are 32-bit; a path longer than this is a mistake in the script.
constexpr double kMaxDisplay = 4294967295.0;
constexpr qsizetype kMaxPath = 4096;

// The default of -1 fails the range test, and comparing with floor() turns away fractions: 2
// passes, 2.5 does not. By the time of the cast to quint32 the number is known to be whole and to
// fit.
void desktopPicture(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    const double display = data["display"].toDouble(-1);
    if (!data["display"].isDouble() || !(display >= 0 && display <= kMaxDisplay) || display != std::floor(display))
        return scenario.badField(kEvent, "display", "a display number");
    const QString path = data["path"].toString();
    if (!data["path"].isString() || path.isEmpty() || path.size() > kMaxPath)
        return scenario.badField(kEvent, "path", "a picture file's path");
    auto* workspace = host.simulated<SimWorkspace>();
    if (!workspace)
        return scenario.report(
            QStringLiteral("scenario: \"desktopPicture\" — this run uses the desktop's own pictures; skipped"));
    // A relative path depends on the scenario's folder, not on the directory the process was
    // started in. With a base of /s/run, "../pics/a.png" becomes /s/run/../pics/a.png and, once
    // tidied, /s/pics/a.png. The length limit was applied to the path as written, before this
    // step.
    const QString full = QDir::isAbsolutePath(path) ? path : QDir(scenario.baseDir()).absoluteFilePath(path);
    workspace->setDesktopPicture(quint32(display), QDir::cleanPath(full));
}

constexpr auto kStoreEvent = "wallpaperStore";
// A store for a handful of displays; an idle time beyond a day is a mistake in the script.
constexpr qsizetype kMaxStorePictures = 64;
constexpr double kMaxIdleTime = 86400.0;

// Accepts only the plain decimal spelling of a 32-bit number. Printing the number back and
// comparing rejects spellings such as "01" or "+1"; otherwise "1" and "01" could both stand for
// display 1 and one picture would silently replace the other in the map.
bool isDisplayNumber(const QString& text) {
    bool number = false;
    const qulonglong display = text.toULongLong(&number);
    return number && display <= quint64(kMaxDisplay) && QString::number(display) == text;
}

void wallpaperStore(ScenarioPlayer& scenario, ScriptedHost& host, const QJsonObject& data) {
    // Every field is checked before any is used: a bad one skips the whole event.
    QMap<quint32, QString> pictures;
    const bool writes = data.contains("pictures");
    if (writes) {
        // toObject() answers an empty object for a value of another type, so isObject() is what
        // tells a mistake from a real {}. A real empty object is accepted and goes to the store as
        // an empty map.
        const QJsonObject given = data["pictures"].toObject();
        if (!data["pictures"].isObject() || given.size() > kMaxStorePictures)
            return scenario.badField(kStoreEvent, "pictures", "an object of display number → picture path");
        for (auto it = given.begin(); it != given.end(); ++it) {
            const QString path = it.value().toString();
            if (!isDisplayNumber(it.key()) || !it.value().isString() || path.isEmpty() || path.size() > kMaxPath)
                return scenario.badField(kStoreEvent, "pictures", "an object of display number → picture path");
            const QString full = QDir::isAbsolutePath(path) ? path : QDir(scenario.baseDir()).absoluteFilePath(path);
            // toUInt() can't fail here, as isDisplayNumber() has already bounded the key.
            pictures.insert(it.key().toUInt(), QDir::cleanPath(full));
        }
    }
    if (data.contains("refuse") && !data["refuse"].isBool())
        return scenario.badField(kStoreEvent, "refuse", "true or false");
    // An absent field and null both read as -1 here, so the range test applies only to a field
    // that is present and not null. That keeps three cases apart: absent leaves the idle time
    // alone, null clears it, and a number sets it.
    const double idle = data["idleTime"].toDouble(-1);
    if (data.contains("idleTime") && !data["idleTime"].isNull() &&
        (!data["idleTime"].isDouble() || !(idle >= 0 && idle <= kMaxIdleTime) || idle != std::floor(idle)))
        return scenario.badField(kStoreEvent, "idleTime", "whole seconds from 0 to 86400, or null");
    auto* store = host.simulated<SimWallpaperStore>();
    if (!store)
        return scenario.report(
            QStringLiteral("scenario: \"wallpaperStore\" — this run uses the desktop's own picture settings; skipped"));
    // The pictures go in before "refuse" is applied, so within one event they meet the setting an
    // earlier event left. A failed write is reported, but the remaining fields still take effect.
    if (writes) {
        QString problem;
        if (!store->setPictures(pictures, &problem))
            scenario.report(QStringLiteral("scenario: \"wallpaperStore\" — the store was not written: ") + problem);
    }
    // The field says whether the store refuses, the setter whether it accepts, hence the negation.
    if (data.contains("refuse")) store->setWritable(!data["refuse"].toBool());
    if (data.contains("idleTime"))
        store->setIdleTime(data["idleTime"].isNull() ? std::nullopt : std::optional<qint64>(qint64(idle)));
}

// `bundle` {"path", "id", "trashFails", "copyFails"}: the running copy's
// bundle, and the failures (descriptions; "" works again) of the trashing and
// copying that follow; `installed` {"name", "id"}: another bundle in the
// Applications folder.
void bundle(ScenarioPlayer& scenario, ScriptedHost& host, const QString& event, const QJsonObject& data, bool* shown) {
    const bool running = event == QLatin1String("bundle");
    const QString field = running ? QStringLiteral("path") : QStringLiteral("name");
    const QString value = data[field].toString();
    // The running copy is given by a full path, the other bundle by a bare name that is later
    // joined to the Applications folder. A slash in that name would put the bundle somewhere else.
    const bool plain = running ? value.startsWith(u'/') : !value.isEmpty() && !value.contains(u'/');
    // The split compares whole path components, so "/Apps/../X.app" is refused while a name such
    // as "a..b" is allowed.
    if (!data[field].isString() || !plain || value.size() > 1024 || value.split(u'/').contains(QStringLiteral("..")))
        return scenario.badField(event, field, running ? "an absolute path" : "a file name");
    if (!data["id"].isString() || data["id"].toString().size() > 256)
        return scenario.badField(event, "id", "a bundle identifier");
    for (const char* failure : {"trashFails", "copyFails"})
        if (running && data.contains(failure) && (!data[failure].isString() || data[failure].toString().size() > 1024))
            return scenario.badField(event, failure, "the failure's description, or \"\" for none");
    auto* bundles = host.simulated<SimApplicationBundle>();
    if (!bundles) return scenario.report("scenario: \"" + event + "\" plays only on the simulated bundles — skipped");
    const QString id = data["id"].toString();
    const bool placed =
        running ? bundles->placeRunning(value, id) : bundles->place(bundles->applicationsFolder() + u'/' + value, id);
    // Returning here leaves the failure settings and the shown flag as they were, so a bundle that
    // could not be placed does not make the bundles appear in the state lines.
    if (!placed) return scenario.report("scenario: \"" + event + "\": couldn't place " + value + " — skipped");
    if (data.contains("trashFails")) bundles->setTrashFailure(data["trashFails"].toString());
    if (data.contains("copyFails")) bundles->setCopyFailure(data["copyFails"].toString());
    *shown = true;
}

}  // namespace

// The handlers keep references to the scenario and the host, so both must outlive every later call
// of them. The flag is held by shared pointer because it has to survive this function and be the
// same one for both bundle events and the state section.
void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // The bundles show in the state lines once a scenario has placed one, so
    // the lines of a run without them stay as they were.
    auto shown = std::make_shared<bool>(false);
    for (const char* event : {"bundle", "installed"})
        scenario.on(event, [&scenario, &host, event, shown](const QJsonObject& data) {
            bundle(scenario, host, event, data, shown.get());
        });
    // The flag is read each time a state line is written, so the bundles appear from the first
    // line after a successful placement and stay in the later ones.
    scenario.addStateSection([&host, shown](QJsonObject& line) {
        const auto* bundles = host.simulated<SimApplicationBundle>();
        if (!*shown || !bundles) return;
        line["bundles"] = QJsonObject{{"running", bundles->bundlePath()},
                                      {"applications", QJsonArray::fromStringList(bundles->applications())},
                                      {"trashed", QJsonArray::fromStringList(bundles->trashed())},
                                      {"relaunches", QJsonArray::fromStringList(bundles->relaunches())}};
    });
    // The process ends right after it asks for a relaunch (the move into the
    // Applications folder): its last state line is written then.
    if (auto* bundles = host.simulated<SimApplicationBundle>())
        bundles->setOnRelaunch([&scenario] { scenario.writeState({{"label", "relaunch"}}); });
    scenario.on(kEvent, [&scenario, &host](const QJsonObject& data) { desktopPicture(scenario, host, data); });
    scenario.on(kStoreEvent, [&scenario, &host](const QJsonObject& data) { wallpaperStore(scenario, host, data); });
}

}  // namespace WorkspaceScenarioEvents
