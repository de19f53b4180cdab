/*
 * Tests how a display's picture is set, read back and restored, on the simulated desktop and on a
 * GNOME desktop whose settings go to a keyfile in the test's home. The simulated workspace keeps
 * pictures by display and counts the program's own sets apart from other changes. The GNOME side
 * has one background for all monitors, held in three settings keys. A wallpaper store reads the
 * whole state as bytes before a cover goes up, and replace puts those bytes back or refuses them.
 * The keyfile tests need their GLib environment fixed before the first settings call.
 */
#include "platform/desktop/workspace/DesktopWorkspace.h"
#include "platform/desktop/workspace/GnomeWallpaperStore.h"
#include "platform/sim/workspace/SimWallpaperStore.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "support/HostScenario.h"
#include "support/KeyfileSettings.h"
#include "support/TestHost.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

TEST(DesktopPictures, TheSimulatedDesktopKeepsAPicturePerDisplayAcrossRunsAndRecordsEverySet) {
    const QTemporaryDir home;
    const QString kept = home.path() + "/.simulated-desktop/pictures.json";
    {
        SimWorkspace workspace(kept);
        EXPECT_TRUE(workspace.canSetDesktopImages());
        EXPECT_FALSE(workspace.desktopImageURL(1));
        // Stands for the user choosing a picture: it is kept like the others but not listed in
        // desktopPictureSets.
        workspace.setDesktopPicture(1, "/home/me/Pictures/lake.jpg");
        const Workspace::DesktopImageOptions fill;
        EXPECT_TRUE(workspace.setDesktopImageURL(QUrl::fromLocalFile("/tmp/a.png"), 2, fill));
        EXPECT_TRUE(workspace.setDesktopImageURL(QUrl::fromLocalFile("/tmp/b.png"), 2, fill));
        // Display 2 was set twice and both sets are listed in order, while desktopImageURL gives
        // the later one, b.png.
        ASSERT_EQ(workspace.desktopPictureSets().size(), 2) << "the user's own picture is no set of the program's";
        EXPECT_EQ(workspace.desktopPictureSets()[1].path, "/tmp/b.png");
        EXPECT_EQ(workspace.desktopPictureSets()[1].display, 2u);
        EXPECT_EQ(workspace.desktopImageURL(2), QUrl::fromLocalFile("/tmp/b.png"));
    }
    // As after a crash: a new run finds what the last one left.
    const SimWorkspace again(kept);
    // Pictures outlive the object through the file, but the list of sets starts empty with each
    // new one.
    EXPECT_EQ(again.desktopImageURL(1), QUrl::fromLocalFile("/home/me/Pictures/lake.jpg"));
    EXPECT_EQ(again.desktopImageURL(2), QUrl::fromLocalFile("/tmp/b.png"));
    EXPECT_TRUE(again.desktopPictureSets().isEmpty());

    // A damaged file is no picture at all.
    QFile damaged(kept);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The closing brace is left out, so the text as a whole is not valid JSON. The entries would
    // not fit either: 7 is no path and x is no display number.
    damaged.write("{\"1\": 7, \"x\": \"/a.png\"");
    damaged.close();
    EXPECT_TRUE(SimWorkspace(kept).desktopPictures().isEmpty());
}

// Needs a process of its own (ctest gives it one): GLib picks its settings
// backend and the user's folders once per process.
TEST(DesktopPictures, WithTheKeyfileBackendTheFirstScreensSetWritesTheOnePictureEveryScreenReports) {
    TestHost env;
    // Both variables must be set before the first GSettings call of the process, and after env
    // exists, since the folder lies in its home.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.home() + "/.config"));
    // The default source is null when GLib finds no compiled schemas, hence the check before the
    // lookup. TRUE makes the lookup go on into parent sources.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema) GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    g_settings_schema_unref(schema);
    // This call hands over a reference, which is given back once the type name has been copied
    // into kind.
    GSettingsBackend* backend = g_settings_backend_get_default();
    const QString kind = QString::fromUtf8(G_OBJECT_TYPE_NAME(backend));
    g_object_unref(backend);
    // Never the real desktop's settings, nor a keyfile outside the test's home.
    if (kind != "GKeyfileSettingsBackend") GTEST_SKIP() << "GLib chose " << kind.toStdString() << " before this test";
    const QString configDir = QString::fromUtf8(g_get_user_config_dir());
    if (configDir != env.home() + "/.config")
        GTEST_SKIP() << "GLib fixed the user's folders before this test: " << configDir.toStdString();

    QStringList reports;
    // The last argument names display 5 as the first screen. A set for 5 is written to the
    // settings, while a set for 6 is answered with true but writes nothing, so both displays go on
    // reporting cover.
    DesktopWorkspace workspace([&](const QString& text) { reports.append(text); }, {},
                               [] { return std::optional<quint32>(5); });
    ASSERT_TRUE(workspace.canSetDesktopImages());
    const QUrl cover = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-1-A.png");
    const QUrl other = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-2-B.png");
    EXPECT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
    EXPECT_TRUE(workspace.setDesktopImageURL(other, 6, {})) << "shown already: the first screen's picture";
    EXPECT_EQ(workspace.desktopImageURL(5), cover);
    EXPECT_EQ(workspace.desktopImageURL(6), cover) << "one picture for every monitor";
    // An address that is not a local file is turned down by the return value alone, and nothing is
    // reported.
    EXPECT_FALSE(workspace.setDesktopImageURL(QUrl("https://example.com/a.png"), 5, {}));
    EXPECT_TRUE(reports.isEmpty());

    QFile keyfile(env.home() + "/.config/glib-2.0/settings/keyfile");
    ASSERT_TRUE(keyfile.open(QIODevice::ReadOnly)) << "nothing written";
    const QByteArray written = keyfile.readAll();
    // The keyfile holds values in GVariant's text form, so strings stand in single quotes. The
    // light and the dark key must both get the picture, or a change of colour scheme would bring
    // the old one back.
    EXPECT_TRUE(written.contains("picture-uri='" + cover.toEncoded() + "'")) << written.toStdString();
    EXPECT_TRUE(written.contains("picture-uri-dark='" + cover.toEncoded() + "'")) << written.toStdString();
    // The set was given empty options, which come out as zoom.
    EXPECT_TRUE(written.contains("picture-options='zoom'")) << written.toStdString();
}

TEST(DesktopPictures, TheScenarioPutsTheUsersPictureOnADisplayAndTheStateLineShowsIt) {
    HostScenario w;
    // Of the three picture events the first alone is good: the second has a negative display and
    // the third lacks its path. Each bad one adds a report, in the order of the script, and leaves
    // the pictures as they were.
    w.play(R"({"at": 0, "event": "desktopPicture", "display": 2, "path": "pictures/lake.jpg"},
              {"at": 0, "event": "desktopPicture", "display": -1, "path": "a.png"},
              {"at": 0, "event": "desktopPicture", "display": 1},
              {"at": 1, "event": "state"})");
    ASSERT_EQ(w.reports.size(), 2) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.reports[0].contains("display")) << w.reports[0].toStdString();
    EXPECT_TRUE(w.reports[1].contains("path")) << w.reports[1].toStdString();
    const QJsonObject line = w.states().last();
    // A relative path in the script is taken from the home folder, and the state line shortens
    // that folder to a tilde: pictures/lake.jpg comes out as ~/pictures/lake.jpg.
    EXPECT_EQ(line["desktopPictures"].toObject(), (QJsonObject{{"2", "~/pictures/lake.jpg"}}));
    EXPECT_EQ(line["desktopPictureSets"], 0) << "the user's own picture, not a set of the program's";
}

TEST(DesktopPictures, TheScenarioWritesTheDesktopsStoreWhoseAgentPutsItsPicturesBack) {
    HostScenario w;
    // The first event is good and the other three each have one fault: x is no display number,
    // "yes" is no boolean and 1.5 is no whole number. An event with a fault is dropped whole, so
    // the valid picture for display 3 is missing from the store read below.
    w.play(R"({"at": 0, "event": "wallpaperStore", "pictures": {"1": "pictures/lake.heic", "2": "/pics/b.heic"},
               "refuse": true, "idleTime": 300},
              {"at": 0, "event": "wallpaperStore", "pictures": {"x": "a.heic"}},
              {"at": 0, "event": "wallpaperStore", "pictures": {"3": "a.heic"}, "refuse": "yes"},
              {"at": 0, "event": "wallpaperStore", "idleTime": 1.5})");
    ASSERT_EQ(w.reports.size(), 3) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.reports[0].contains("pictures")) << w.reports[0].toStdString();
    EXPECT_TRUE(w.reports[1].contains("refuse")) << w.reports[1].toStdString();
    EXPECT_TRUE(w.reports[2].contains("idleTime")) << w.reports[2].toStdString();

    SimWallpaperStore& store = w.env.host().wallpaperStore();
    EXPECT_EQ(store.path(), w.env.home() + "/Library/Application Support/com.apple.wallpaper/Store/Index.plist");
    QString problem;
    const std::optional<QByteArray> written = store.read(&problem);
    ASSERT_TRUE(written) << problem.toStdString();
    // The relative path has been made absolute under the home folder, and /pics/b.heic, absolute
    // already, is kept as it is.
    EXPECT_EQ(QJsonDocument::fromJson(*written).object(),
              (QJsonObject{{"1", w.env.home() + "/pictures/lake.heic"}, {"2", "/pics/b.heic"}}));
    // Follows from refuse in the script. The read after it must give the same bytes, as a failed
    // replace may not leave the store half written.
    EXPECT_FALSE(store.replace("{}", &problem)) << "refusing, as on a full disk";
    EXPECT_EQ(store.read(nullptr), written);
    // Follows from the idleTime of 300 in the first event; the rejected 1.5 did not replace it.
    EXPECT_EQ(store.screenSaverWillHideCover(), true);

    // Restarting records the command line and brings the store's pictures onto the workspace,
    // without adding to the program's sets.
    store.restartAgent();
    EXPECT_EQ(store.launches(), QStringList{"/usr/bin/killall WallpaperAgent"});
    EXPECT_EQ(w.env.host().workspace().desktopPictures().value(2), "/pics/b.heic");
    EXPECT_EQ(w.env.host().workspace().desktopPictureSets().size(), 0) << "the desktop's own doing";
}

namespace {

// The background's keys as the user's settings hold them: what the user set,
// and "default" for a key left at the schema's default.
QStringList userKeys(GSettings* background) {
    QStringList keys;
    for (const char* key : {"picture-uri", "picture-uri-dark", "picture-options"}) {
        // Gives null for a key the user has not set, where g_settings_get_value would give the
        // schema's default and hide the difference. The value belongs to the caller and is
        // released below. The enumeration picture-options is stored as a string too, so one way of
        // reading fits the three keys.
        GVariant* value = g_settings_get_user_value(background, key);
        keys.append(value ? QString::fromUtf8(g_variant_get_string(value, nullptr)) : QStringLiteral("default"));
        if (value) g_variant_unref(value);
    }
    return keys;
}

}  // namespace

// Needs a process of its own (ctest gives it one), as the test above.
TEST(DesktopPictures, WithTheKeyfileBackendTheStoreKeepsTheUsersBackgroundKeysWholeAndPutsThemBackTogether) {
    TestHost env;
    // Must come before the first g_settings_new, because the backend is chosen once for the
    // process. A returned text is the reason to skip.
    if (const auto skip = useKeyfileSettings(env.home(), "org.gnome.desktop.background"))
        GTEST_SKIP() << skip->toStdString();
    GSettings* background = g_settings_new("org.gnome.desktop.background");
    const QString light = "file://" + env.home() + "/Pictures/light.jpg";
    const QString dark = "file://" + env.home() + "/Pictures/dark.jpg";
    g_settings_set_string(background, "picture-uri", light.toUtf8().constData());
    g_settings_set_string(background, "picture-uri-dark", dark.toUtf8().constData());
    // Differs from the zoom that a cover set writes, so a restore that forgot this key would show.
    g_settings_set_string(background, "picture-options", "spanned");
    const QStringList users{light, dark, "spanned"};

    DesktopWorkspace workspace([](const QString&) {}, {}, [] { return std::optional<quint32>(5); });
    EXPECT_FALSE(workspace.desktopImageURL(5)) << "a light picture with a dark twin is no one file";
    GnomeWallpaperStore store;
    QString problem;
    // Taken before the cover goes up, since the set that follows overwrites the user's three
    // values.
    const std::optional<QByteArray> copy = store.read(&problem);
    ASSERT_TRUE(copy) << problem.toStdString();

    const QUrl cover = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-1-A.png");
    ASSERT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
    // The state that each bad copy must leave untouched. The copies are plain text, a value
    // outside the enumeration, a number where a string belongs, a key of the session schema, and
    // 70000 blanks.
    const QStringList covered = userKeys(background);
    // A copy that is not the background's keys, or holds a value GNOME does
    // not take, changes none of them.
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray(R"({"picture-options": "sideways"})"), QByteArray(R"({"picture-uri": 7})"),
          QByteArray(R"({"idle-delay": "0"})"), QByteArray(70000, ' ')}) {
        // Cleared in each round, so that the check for a reason cannot be met by the one left from
        // the round before.
        problem.clear();
        EXPECT_FALSE(store.replace(bad, &problem)) << bad.left(40).toStdString();
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(userKeys(background), covered) << bad.left(40).toStdString();
    }
    ASSERT_TRUE(store.replace(*copy, &problem)) << problem.toStdString();
    EXPECT_EQ(userKeys(background), users);

    // Keys left at their defaults are put back as defaults, not as copies of them.
    for (const char* key : {"picture-uri", "picture-uri-dark", "picture-options"}) g_settings_reset(background, key);
    // The copy has to record that a key is unset. Holding the default's value instead would make
    // it a user value on replace, and userKeys would list that value and not "default".
    const std::optional<QByteArray> defaults = store.read(&problem);
    ASSERT_TRUE(defaults);
    ASSERT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
    ASSERT_TRUE(store.replace(*defaults, &problem)) << problem.toStdString();
    EXPECT_EQ(userKeys(background), QStringList({"default", "default", "default"}));
    // The target desktop's default picture is this desktop's default settings.
    ASSERT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
    // This one path is not written as a picture: setting it resets the three keys, so no user
    // value is left.
    EXPECT_TRUE(
        workspace.setDesktopImageURL(QUrl::fromLocalFile("/System/Library/CoreServices/DefaultDesktop.heic"), 5, {}));
    EXPECT_EQ(userKeys(background), QStringList({"default", "default", "default"}));

    // The screen saver hides the cover when the session goes idle at all.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // g_settings_new ends the process when a schema is missing, so this one is looked up first.
    // The source cannot be null here, because g_settings_new has already found the background's
    // schema.
    GSettingsSchema* session = g_settings_schema_source_lookup(source, "org.gnome.desktop.session", TRUE);
    if (!session) {
        EXPECT_EQ(store.screenSaverWillHideCover(), std::nullopt);
    } else {
        g_settings_schema_unref(session);
        GSettings* idle = g_settings_new("org.gnome.desktop.session");
        // An idle-delay of 0 means the session never goes idle, so no screen saver comes; 300
        // seconds turns the answer to true.
        g_settings_set_uint(idle, "idle-delay", 0);
        EXPECT_EQ(store.screenSaverWillHideCover(), false);
        g_settings_set_uint(idle, "idle-delay", 300);
        EXPECT_EQ(store.screenSaverWillHideCover(), true);
        g_object_unref(idle);
    }
    g_object_unref(background);
}
