/*
 * Holds two forms of one workspace to the same questions: which application takes a link, whether
 * a link opens, whether an application starts. The simulated form is told its answers first and
 * then asked, and it keeps its requests in order for comparison. The desktop form is given a
 * report callback and a list of application folders, so a test decides what is installed by
 * writing desktop entries into temporary folders. The collected reports are then counted, which
 * shows that repeated failures of one kind are said once.
 */
#include "platform/desktop/workspace/DesktopWorkspace.h"
#include "platform/sim/workspace/SimWorkspace.h"
#include "support/TestHost.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(Workspace, TheSimulatedFormAnswersAsToldAndRecordsEveryRequest) {
    SimWorkspace workspace;
    workspace.setApplication("msteams", "com.microsoft.teams");
    workspace.setLaunchable("com.spotify.client", true);

    // Opening and having an application are separate answers: the https link opens with none
    // registered, while the settings link has neither.
    const struct {
        const char* url;
        bool opens;
        const char* application;  // empty: none
    } cases[] = {
        {"https://example.com/a?b=1", true, ""},
        {"mailto:someone@example.com", true, ""},
        {"MSTEAMS://l/meetup-join/1", true, "com.microsoft.teams"},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles", false, ""},
    };
    QList<QUrl> asked;
    for (const auto& c : cases) {
        const QUrl url(c.url);
        EXPECT_EQ(workspace.open(url), c.opens) << c.url;
        // Through value_or an absent application and an empty name look alike here; the last check
        // of this test is the one that tells them apart.
        EXPECT_EQ(workspace.applicationFor(url).value_or(""), c.application) << c.url;
        asked.append(url);
    }
    EXPECT_EQ(workspace.opened(), asked) << "every request, whether it opened or not";

    EXPECT_TRUE(workspace.launch("com.spotify.client"));
    EXPECT_FALSE(workspace.launch("com.apple.Music"));
    // Withdrawing the permission changes the next answer but not the record, which ends as three
    // launches in call order, the refused ones and the repeated identifier included.
    workspace.setLaunchable("com.spotify.client", false);
    EXPECT_FALSE(workspace.launch("com.spotify.client"));
    EXPECT_EQ(workspace.launched(), QStringList({"com.spotify.client", "com.apple.Music", "com.spotify.client"}));

    // An empty name takes the registration away: the answer becomes no value at all, not an
    // optional holding an empty string.
    workspace.setApplication("msteams", "");
    EXPECT_FALSE(workspace.applicationFor(QUrl("msteams://x")));
}

TEST(Workspace, OnThisDesktopOtherSystemsLinksAndLaunchesAreUnavailableAndReportedOnce) {
    QStringList reports;
    // An empty folder, so what is really installed on the machine running the test can't change
    // the answers.
    const QTemporaryDir noApplications;
    DesktopWorkspace workspace([&](const QString& text) { reports.append(text); }, {noApplications.path()});
    const QUrl settings("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    const QUrl accounts("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension");

    EXPECT_FALSE(workspace.applicationFor(settings));
    EXPECT_FALSE(workspace.open(settings));
    EXPECT_FALSE(workspace.open(accounts));
    // Three refusals over two different links of one scheme leave a single report. ASSERT stops
    // the test here, as the next line indexes the list.
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains("x-apple.systempreferences:")) << reports[0].toStdString();

    EXPECT_FALSE(workspace.launch("com.apple.Music"));
    EXPECT_FALSE(workspace.launch("com.spotify.client"));
    // Launches are counted apart from links: the first failed launch raises the count from 1 to 2,
    // and the second adds nothing although it names another application. The report therefore
    // names the first.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].contains("com.apple.Music")) << reports[1].toStdString();
}

namespace {

// ASSERT returns from this helper alone, which is why it must be void; the calling test is marked
// failed but runs on. The file is flushed and closed on return, so an entry is complete on disk
// before a workspace looks for it.
void writeEntry(const QString& folder, const QString& name, const QString& body) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.toUtf8());
}

}  // namespace

// Notification rows and launches name applications by identifier: here that is
// a desktop entry of that name in the applications folders, as the desktop's
// menus show it (its name, its icon) and start it (its launch line).
TEST(Workspace, OnThisDesktopAnIdentifierFindsItsDesktopEntryToNameShowAndStart) {
    TestHost env;
    QTemporaryDir user, system;
    const QString marker = env.home() + "/started";
    QImage picture(16, 16, QImage::Format_ARGB32);
    // One solid colour, so the middle pixel checked below is red whatever size the icon comes back
    // in.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(user.path() + "/chat.png"));
    // Ends with a newline inside the group, so lines appended to it, such as Icon or Hidden, still
    // belong to [Desktop Entry].
    const QString application = "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n";
    // The redirection needs a shell, and the double quotes keep the script one argument of sh. The
    // icon is an absolute path, so no icon theme has a say in it.
    writeEntry(user.path(), "com.example.Chat.desktop",
               application.arg("Chat", "/bin/sh -c \"echo started > '" + marker + "'\"") + "Icon=" + user.path() +
                   "/chat.png\n");
    // Same file name as the user's entry but another Name, so the display name checked below also
    // shows which of the two was taken.
    writeEntry(system.path(), "com.example.Chat.desktop", application.arg("Older Chat", "/bin/true"));
    writeEntry(system.path(), "org.Example.Mail.desktop", application.arg("Mail", "/bin/true"));
    writeEntry(system.path(), "gone.desktop", application.arg("Gone", "/nonexistent/program"));
    writeEntry(system.path(), "hidden.desktop", application.arg("Hidden", "/bin/true") + "Hidden=true\n");
    writeEntry(system.path(), "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.com\n");
    writeEntry(system.path(), "broken.desktop", "Name=No group\n");
    QStringList reports;
    // The order of the folders is their precedence: the user's entry hides the system's of the
    // same name.
    DesktopWorkspace workspace([&](const QString& text) { reports.append(text); }, {user.path(), system.path()});

    const struct {
        QString identifier;
        QString entry;  // empty: none
    } rows[] = {
        {"com.example.Chat", user.path() + "/com.example.Chat.desktop"},    // the user's before the system's
        {"org.example.mail", system.path() + "/org.Example.Mail.desktop"},  // the name in another case
        {"com.example.chat.desktop", ""},
        {"gone", ""},    // its program is not installed
        {"hidden", ""},  // removed by its owner
        {"link", ""},    // not an application
        {"broken", ""},
        {"com.apple.Music", ""},
        {"../" + QFileInfo(system.path()).fileName() + "/org.Example.Mail", ""},  // no path of its own
        {"/etc/passwd", ""},
        {".hidden", ""},
        {"", ""},
    };
    // Each identifier is asked twice, misses included, so an answer that is remembered has to
    // equal the one first looked up.
    for (const auto& row : rows) {
        EXPECT_EQ(workspace.applicationLocation(row.identifier).value_or(""), row.entry)
            << row.identifier.toStdString();
        EXPECT_EQ(workspace.applicationLocation(row.identifier).value_or(""), row.entry) << "asked again";
    }
    // Longer than the 255 bytes common Linux file systems allow in a file name; the answer is
    // simply none.
    EXPECT_FALSE(workspace.applicationLocation(QString(300, 'a')));

    const QString chat = *workspace.applicationLocation("com.example.Chat");
    EXPECT_EQ(workspace.displayName(chat), "Chat");
    // With no entry to read, the name falls back to the last part of the path, extension kept.
    EXPECT_EQ(workspace.displayName("/nowhere/Thing.app"), "Thing.app");
    const QImage icon = workspace.icon(chat);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(QColor(icon.pixel(icon.width() / 2, icon.height() / 2)), QColor(Qt::red));
    EXPECT_TRUE(workspace.icon(system.path() + "/org.Example.Mail.desktop").isNull()) << "an entry without an icon";

    EXPECT_TRUE(workspace.launch("com.example.Chat"));
    // The launch returns before its program has finished, and the marker is written by another
    // process, so the test waits for the file for up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10'000)) << "its launch line ran";
    // Checked before the failing requests below: nothing so far, the entry without an icon
    // included, was worth a report.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    EXPECT_FALSE(workspace.launch("com.apple.Music"));
    EXPECT_FALSE(workspace.openApplication(system.path() + "/hidden.desktop"));
    // A launch and an openApplication both fail, yet there is one report, naming the application
    // that failed first.
    ASSERT_EQ(reports.size(), 1) << "said once";
    EXPECT_TRUE(reports[0].contains("com.apple.Music")) << reports[0].toStdString();
}
