/*
 * Follows a meeting's web link to what the user gets from it: the link for the service's own
 * application, the service name, and the address that is really opened. Meeting::open brings these
 * together with the workspace, whose registered applications decide between app link and web link
 * and whose opened list records the outcome.
 */
#include "calendar/CalendarSource.h"
#include "calendar/Meeting.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

TEST(MeetingTest, AppLinks) {
    struct Case {
        const char* web;
        const char* app;  // empty: none
    };
    // For Zoom the number after /j/ becomes confno and the host becomes plain zoom.us. Each pwd
    // pair is carried over in order, even a repeated one, while uname and from are dropped.
    // Without a number there is no app link. Teams keeps host and path and changes only the
    // scheme.
    const Case cases[] = {
        {"https://acme.zoom.us/j/123456789?pwd=abc", "zoommtg://zoom.us/join?action=join&confno=123456789&pwd=abc"},
        {"https://zoom.us/j/42?pwd=a&pwd=b", "zoommtg://zoom.us/join?action=join&confno=42&pwd=a&pwd=b"},
        {"https://zoom.us/j/42?uname=x&pwd=p%2Bq&from=cal", "zoommtg://zoom.us/join?action=join&confno=42&pwd=p%2Bq"},
        {"https://zoom.us/my/room?pwd=abc", ""},
        {"https://zoom.us/j", ""},
        {"https://teams.microsoft.com/l/meetup-join/abc", "msteams://teams.microsoft.com/l/meetup-join/abc"},
        {"https://teams.live.com/meet/9876", "msteams://teams.live.com/meet/9876"},
        {"https://meet.google.com/abc-defg-hij", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.web);
        const auto app = Meeting::appURL(QUrl(c.web));
        // The fully encoded form is compared, so %2B in a password has to survive unchanged.
        if (*c.app)
            EXPECT_EQ(app.value_or(QUrl()).toString(QUrl::FullyEncoded), c.app);
        else
            EXPECT_FALSE(app.has_value());
    }
}

TEST(MeetingTest, ServiceNamesCoverEveryMeetingHost) {
    // Matched to meetingHosts by position, so a host added there needs its name at the same index
    // here.
    const QStringList names{"Zoom",      "Meet", "Teams",    "Teams", "Webex", "Whereby",     "Chime",
                            "BlueJeans", "GoTo", "FaceTime", "Jitsi", "Skype", "RingCentral", "GoTo"};
    // Stops the test on a mismatch, since the loop would otherwise index past the end of names.
    ASSERT_EQ(qsizetype(CalendarSource::meetingHosts.size()), names.size());
    for (std::size_t i = 0; i < CalendarSource::meetingHosts.size(); ++i) {
        const QString host = QString(CalendarSource::meetingHosts[i]);
        EXPECT_EQ(Meeting::service(QUrl("https://" + host + "/x")), names[qsizetype(i)]) << qPrintable(host);
    }
    // A subdomain takes the name of its parent host; an unknown host or an unusable link falls
    // back to "call".
    EXPECT_EQ(Meeting::service(QUrl("https://company.webex.com/meet/a")), "Webex");
    EXPECT_EQ(Meeting::service(QUrl("https://example.org/call")), "call");
    EXPECT_EQ(Meeting::service(QUrl("not a link")), "call");
}

TEST(MeetingTest, OpensTheAppLinkOnlyWithAnApplicationAndNeverAnotherScheme) {
    TestHost env;
    auto& workspace = env.host().workspace();
    const QUrl teams("https://teams.microsoft.com/l/meetup-join/abc");
    const QUrl zoomRoom("https://zoom.us/my/room");
    EXPECT_EQ(Meeting::open(teams, workspace), teams) << "no Teams application";
    EXPECT_EQ(Meeting::open(zoomRoom, workspace), zoomRoom);
    workspace.setApplication("msteams", "com.example.teams");
    EXPECT_EQ(Meeting::open(teams, workspace), QUrl("msteams://teams.microsoft.com/l/meetup-join/abc"));
    // The scheme now has an application, so the refusal below comes from the link's scheme and not
    // from a missing handler.
    workspace.setApplication("someapp", "com.example.some");
    EXPECT_EQ(Meeting::open(QUrl("someapp://zoom.us/j/1"), workspace), std::nullopt);
    // Holds three entries for four calls: the refused link must leave no trace.
    EXPECT_EQ(workspace.opened(),
              (QList<QUrl>{teams, zoomRoom, QUrl("msteams://teams.microsoft.com/l/meetup-join/abc")}));
}
