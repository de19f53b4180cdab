/*
 * Checks how desktop pictures are set and read back: on a simulated desktop that keeps them in a
 * file, on the GNOME settings redirected to a keyfile in the test's home, and through a scenario.
 * The simulated desktop remembers a picture per display, while the settings hold one for the whole
 * desktop. A picture the user chose is kept apart from those the program set, so that a test can
 * count the program's own.
 */
#include "platform/desktop/DesktopWorkspace.h"
#include "platform/sim/SimWorkspace.h"
#include "support/HostScenario.h"
#include "support/TestHost.h"

#include <QFile>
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
    // Neither the folder nor the file exists yet, so the first run starts without a picture.
    const QString kept = home.path() + "/.simulated-desktop/pictures.json";
    {
        SimWorkspace workspace(kept);
        EXPECT_TRUE(workspace.canSetDesktopImages());
        EXPECT_FALSE(workspace.desktopImageURL(1));
        // Plays the user's own choice: it is kept for display 1 but does not count among the sets
        // below.
        workspace.setDesktopPicture(1, "/home/me/Pictures/lake.jpg");
        const Workspace::DesktopImageOptions fill;
        EXPECT_TRUE(workspace.setDesktopImageURL(QUrl::fromLocalFile("/tmp/a.png"), 2, fill));
        EXPECT_TRUE(workspace.setDesktopImageURL(QUrl::fromLocalFile("/tmp/b.png"), 2, fill));
        ASSERT_EQ(workspace.desktopPictureSets().size(), 2) << "the user's own picture is no set of the program's";
        // Both sets on display 2 stay in the list in order, while the display itself reports the
        // later one.
        EXPECT_EQ(workspace.desktopPictureSets()[1].path, "/tmp/b.png");
        EXPECT_EQ(workspace.desktopPictureSets()[1].display, 2u);
        EXPECT_EQ(workspace.desktopImageURL(2), QUrl::fromLocalFile("/tmp/b.png"));
    }
    // As after a crash: a new run finds what the last one left.
    const SimWorkspace again(kept);
    EXPECT_EQ(again.desktopImageURL(1), QUrl::fromLocalFile("/home/me/Pictures/lake.jpg"));
    EXPECT_EQ(again.desktopImageURL(2), QUrl::fromLocalFile("/tmp/b.png"));
    EXPECT_TRUE(again.desktopPictureSets().isEmpty());

    // A damaged file is no picture at all.
    QFile damaged(kept);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The closing brace is missing, so the document fails to parse as a whole, whatever its
    // entries hold.
    damaged.write("{\"1\": 7, \"x\": \"/a.png\"");
    damaged.close();
    EXPECT_TRUE(SimWorkspace(kept).desktopPictures().isEmpty());
}

// Needs a process of its own (ctest gives it one): GLib picks its settings
// backend and the user's folders once per process.
TEST(DesktopPictures, WithTheKeyfileBackendTheFirstScreensSetWritesTheOnePictureEveryScreenReports) {
    TestHost env;
    // Both variables have to be set before the first GLib settings call below, since changing them
    // later would have no effect.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(env.home() + "/.config"));
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // Looked up first because creating settings for a schema that is not installed ends the
    // program. The lookup returns a reference, which is released below.
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema) GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    g_settings_schema_unref(schema);
    GSettingsBackend* backend = g_settings_backend_get_default();
    const QString kind = QString::fromUtf8(G_OBJECT_TYPE_NAME(backend));
    g_object_unref(backend);
    // Never the real desktop's settings, nor a keyfile outside the test's home.
    if (kind != "GKeyfileSettingsBackend") GTEST_SKIP() << "GLib chose " << kind.toStdString() << " before this test";
    const QString configDir = QString::fromUtf8(g_get_user_config_dir());
    if (configDir != env.home() + "/.config")
        GTEST_SKIP() << "GLib fixed the user's folders before this test: " << configDir.toStdString();

    QStringList reports;
    // The last argument names display 5 as the first screen: a set for 5 is written, and one for 6
    // is accepted without changing the picture.
    DesktopWorkspace workspace([&](const QString& text) { reports.append(text); }, {},
                               [] { return std::optional<quint32>(5); });
    ASSERT_TRUE(workspace.canSetDesktopImages());
    const QUrl cover = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-1-A.png");
    const QUrl other = QUrl::fromLocalFile(env.home() + "/Library/Caches/Brimvale/wallpaper-2-B.png");
    EXPECT_TRUE(workspace.setDesktopImageURL(cover, 5, {}));
    EXPECT_TRUE(workspace.setDesktopImageURL(other, 6, {})) << "shown already: the first screen's picture";
    EXPECT_EQ(workspace.desktopImageURL(5), cover);
    EXPECT_EQ(workspace.desktopImageURL(6), cover) << "one picture for every monitor";
    // A web address is refused through the return value alone; nothing is reported for it.
    EXPECT_FALSE(workspace.setDesktopImageURL(QUrl("https://example.com/a.png"), 5, {}));
    EXPECT_TRUE(reports.isEmpty());

    QFile keyfile(env.home() + "/.config/glib-2.0/settings/keyfile");
    ASSERT_TRUE(keyfile.open(QIODevice::ReadOnly)) << "nothing written";
    const QByteArray written = keyfile.readAll();
    // The keyfile holds values in GLib's text form, hence the quotes around the address. GNOME has
    // a key each for the light and the dark style, and both must name the picture or it would
    // change with the style.
    EXPECT_TRUE(written.contains("picture-uri='" + cover.toEncoded() + "'")) << written.toStdString();
    EXPECT_TRUE(written.contains("picture-uri-dark='" + cover.toEncoded() + "'")) << written.toStdString();
    EXPECT_TRUE(written.contains("picture-options='zoom'")) << written.toStdString();
}

TEST(DesktopPictures, TheScenarioPutsTheUsersPictureOnADisplayAndTheStateLineShowsIt) {
    HostScenario w;
    // The second event has a negative display and the third no path, so two reports come in that
    // order and just display 2 gets a picture.
    w.play(R"({"at": 0, "event": "desktopPicture", "display": 2, "path": "pictures/lake.jpg"},
              {"at": 0, "event": "desktopPicture", "display": -1, "path": "a.png"},
              {"at": 0, "event": "desktopPicture", "display": 1},
              {"at": 1, "event": "state"})");
    ASSERT_EQ(w.reports.size(), 2) << w.reports.join('\n').toStdString();
    EXPECT_TRUE(w.reports[0].contains("display")) << w.reports[0].toStdString();
    EXPECT_TRUE(w.reports[1].contains("path")) << w.reports[1].toStdString();
    const QJsonObject line = w.states().last();
    // The relative path was placed under the home folder, which the state line writes as ~.
    EXPECT_EQ(line["desktopPictures"].toObject(), (QJsonObject{{"2", "~/pictures/lake.jpg"}}));
    EXPECT_EQ(line["desktopPictureSets"], 0) << "the user's own picture, not a set of the program's";
}
