/*
 * Checks how two workspaces answer requests to open links and launch programs. SimWorkspace is
 * told beforehand which programs exist, answers from that and records each request, refused or
 * not. DesktopWorkspace gets requests it can't meet: it answers no and passes a text to its
 * callback, once for a kind of request and not once per call.
 */
#include "platform/desktop/DesktopWorkspace.h"
#include "platform/sim/SimWorkspace.h"

#include <gtest/gtest.h>

TEST(Workspace, TheSimulatedFormAnswersAsToldAndRecordsEveryRequest) {
    SimWorkspace workspace;
    // The scheme is registered in lower case, and the link written as MSTEAMS still matches
    // because QUrl turns schemes into lower case.
    workspace.setApplication("msteams", "com.microsoft.teams");
    workspace.setLaunchable("com.spotify.client", true);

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
        EXPECT_EQ(workspace.applicationFor(url).value_or(""), c.application) << c.url;
        asked.append(url);
    }
    EXPECT_EQ(workspace.opened(), asked) << "every request, whether it opened or not";

    EXPECT_TRUE(workspace.launch("com.spotify.client"));
    EXPECT_FALSE(workspace.launch("com.apple.Music"));
    workspace.setLaunchable("com.spotify.client", false);
    EXPECT_FALSE(workspace.launch("com.spotify.client"));
    EXPECT_EQ(workspace.launched(), QStringList({"com.spotify.client", "com.apple.Music", "com.spotify.client"}));

    workspace.setApplication("msteams", "");
    EXPECT_FALSE(workspace.applicationFor(QUrl("msteams://x")));
}

TEST(Workspace, OnThisDesktopOtherSystemsLinksAndLaunchesAreUnavailableAndReportedOnce) {
    QStringList reports;
    DesktopWorkspace workspace([&](const QString& text) { reports.append(text); });
    const QUrl settings("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    const QUrl accounts("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension");

    EXPECT_FALSE(workspace.applicationFor(settings));
    EXPECT_FALSE(workspace.open(settings));
    EXPECT_FALSE(workspace.open(accounts));
    // The three calls share one scheme, so they make one report between them.
    ASSERT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains("x-apple.systempreferences:")) << reports[0].toStdString();

    EXPECT_FALSE(workspace.launch("com.apple.Music"));
    EXPECT_FALSE(workspace.launch("com.spotify.client"));
    // The second launch names another program yet adds no report: launches count as one kind, and
    // the text comes from the first.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].contains("com.apple.Music")) << reports[1].toStdString();
}
