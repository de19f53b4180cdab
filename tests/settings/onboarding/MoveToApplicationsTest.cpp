/*
 * Plays the launch's offer to move the program's bundle into /Applications against simulated
 * alerts, application and bundles. A test builds an Offer, queues the alert's answer or sets a
 * failure, calls run(), and then reads what the simulators recorded. run() gives true when the
 * bundle was copied and its copy is set to start; a bundle already in place, "Not Now" and a
 * failed move give false. The simulators and the settings live as long as their Offer, so a second
 * run() sees what the first one stored.
 */
#include "settings/onboarding/MoveToApplications.h"

#include "base/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/workspace/SimApplicationBundle.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr auto kOurs = "com.halvane.app";

// An empty `running` leaves the simulator without a running bundle, which stands for a program
// started outside any bundle. The placing is checked with EXPECT because the ASSERT macros return
// from the function, which a constructor doesn't allow.
struct Offer {
    UserDefaults defaults;
    SimAlerts alerts;
    SimApplication application;
    SimApplicationBundle bundles;

    explicit Offer(const QString& running = "/Users/me/Downloads/Halvane.app") {
        if (!running.isEmpty()) {
            EXPECT_TRUE(bundles.placeRunning(running, kOurs));
        }
    }
    bool run() { return MoveToApplications::offerIfNeeded({defaults, alerts, application, bundles}); }
    QStringList messages() const {
        QStringList shown;
        for (const Alert& alert : alerts.shown()) shown.append(alert.message);
        return shown;
    }
};

}  // namespace

// The folder has to match as a whole path component: /Applications/Tools counts as inside,
// /ApplicationsOld does not, and neither does the Applications folder in a home. A running path
// that is no .app bundle gets no offer wherever it lies.
TEST(MoveToApplications, OffersOnlyOutsideTheApplicationsFolder) {
    const struct {
        const char* path;
        bool offered;
    } cases[] = {
        {"/Applications/Halvane.app", false},         {"/Applications/Tools/Halvane.app", false},
        {"/Users/me/Applications/Halvane.app", true}, {"/Users/me/Downloads/Halvane.app", true},
        {"/Volumes/Halvane/Halvane.app", true},       {"/Users/me/Downloads/halvane", false},
        {"/ApplicationsOld/Halvane.app", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Offer o(c.path);
        // Button 1 is "Not Now", so run() gives false in the offered cases too; the count of
        // alerts is what tells the cases apart.
        o.alerts.enqueue({1, {}});
        EXPECT_FALSE(o.run());
        EXPECT_EQ(o.alerts.shown().size(), c.offered ? 1 : 0);
        // The program is activated once along with the alert, and not at all when there is nothing
        // to ask.
        EXPECT_EQ(o.application.activations(), c.offered ? 1 : 0);
    }
    Offer none(QString{});
    EXPECT_FALSE(none.run());
    EXPECT_TRUE(none.alerts.shown().isEmpty()) << "no bundle, no offer";
}

TEST(MoveToApplications, NotNowIsRememberedAndNothingMoves) {
    Offer o;
    o.alerts.enqueue({1, {}});
    EXPECT_FALSE(o.run());
    ASSERT_EQ(o.alerts.shown().size(), 1);
    const Alert& offer = o.alerts.shown()[0];
    EXPECT_EQ(offer.message, "Move Halvane to your Applications folder?");
    EXPECT_EQ(offer.informative,
              "Halvane needs to live in Applications so the permissions you give it are remembered.");
    EXPECT_EQ(offer.buttons, QStringList({"Move to Applications", "Not Now"}));
    EXPECT_EQ(Settings::declinedMoveToApplications.value(o.defaults), true);
    EXPECT_FALSE(o.bundles.exists("/Applications/Halvane.app"));

    // No answer is queued here: the stored refusal has to stop the run before it shows an alert.
    EXPECT_FALSE(o.run());
    EXPECT_EQ(o.alerts.shown().size(), 1) << "declined: not offered again";
    // The key is spelled out, so this fails if the name behind
    // Settings::declinedMoveToApplications changes and refusals already stored would be lost.
    o.defaults.remove("declinedMoveToApplications");
    o.alerts.enqueue({1, {}});
    o.run();
    EXPECT_EQ(o.alerts.shown().size(), 2) << "offered again once the setting is gone";
}

// The copy keeps the bundle's own name, an older copy of ours goes to the
// Trash first, and the copy starts after this process.
TEST(MoveToApplications, MovingCopiesTheBundleAndStartsTheCopy) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older copy there" : "nothing there");
        // The " 2" in the name shows that the destination takes the bundle's own file name and not
        // a fixed "Halvane.app".
        Offer o("/Volumes/Disk/Halvane 2.app");
        if (older) {
            ASSERT_TRUE(o.bundles.place("/Applications/Halvane 2.app", kOurs));
        }
        // The link is relative. symLinkTarget() resolves it against the folder it lies in, so a
        // link kept as it was points at the copy's own Info.json, while one copied as a plain file
        // would give an empty target.
        ASSERT_TRUE(QFile::link("Info.json", o.bundles.scratchPath("/Volumes/Disk/Halvane 2.app/link")));
        // Nothing was queued, and the move goes ahead: an alert without a queued answer counts as
        // its first button, "Move to Applications".
        EXPECT_TRUE(o.run());
        EXPECT_EQ(o.messages(), QStringList({"Move Halvane to your Applications folder?"}));
        EXPECT_EQ(o.bundles.identifier("/Applications/Halvane 2.app"), kOurs);
        EXPECT_EQ(QFileInfo(o.bundles.scratchPath("/Applications/Halvane 2.app/link")).symLinkTarget(),
                  o.bundles.scratchPath("/Applications/Halvane 2.app/Info.json"))
            << "links stay links";
        EXPECT_TRUE(o.bundles.exists("/Volumes/Disk/Halvane 2.app")) << "the running copy stays";
        EXPECT_EQ(o.bundles.trashed(), older ? QStringList({"Halvane 2.app"}) : QStringList());
        EXPECT_EQ(o.bundles.relaunches(), QStringList({"/Applications/Halvane 2.app"}));
        EXPECT_TRUE(o.application.isTerminating());
        EXPECT_FALSE(o.defaults.contains("declinedMoveToApplications"));
    }
}

// Each failure shows the failure alert with its reason, sets nothing and
// restarts nothing; another application's item in the way is never trashed.
TEST(MoveToApplications, FailuresShowTheReasonAndMoveNothing) {
    const struct {
        const char* what;
        const char* installedID;  // what stands at the destination; none when null
        const char* trashFailure;
        const char* copyFailure;
        QString reason;
    } cases[] = {
        {"another item in the way", "com.example.other", "", "",
         "/Applications/Halvane.app is already there and is not Halvane"},
        {"a plain folder in the way", "", "", "", "/Applications/Halvane.app is already there and is not Halvane"},
        {"trash refused", kOurs, "The Trash is full.", "", "The Trash is full."},
        {"copy refused", nullptr, "", "The disk is full.", "The disk is full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Offer o;
        // Tests the pointer, not the text: null places nothing, while "" places a bundle without
        // an identifier, the plain folder of the second case.
        if (c.installedID) {
            ASSERT_TRUE(o.bundles.place("/Applications/Halvane.app", c.installedID));
        }
        // An empty reason means that the step succeeds, so a case fails at one step at most.
        o.bundles.setTrashFailure(c.trashFailure);
        o.bundles.setCopyFailure(c.copyFailure);
        EXPECT_FALSE(o.run());
        // The offer, agreed to by default, and then the failure.
        ASSERT_EQ(o.alerts.shown().size(), 2);
        const Alert& failure = o.alerts.shown()[1];
        EXPECT_EQ(failure.message, "Couldn't move Halvane");
        EXPECT_EQ(failure.informative, "Drag it into Applications in Finder instead. (" + c.reason + ")");
        EXPECT_TRUE(failure.buttons.isEmpty());
        // Holds for the refused copy because nothing stood at the destination in that case. With
        // an older copy there, it would already be in the Trash when the copying fails.
        EXPECT_TRUE(o.bundles.trashed().isEmpty());
        // What stood at the destination still stands there; an empty identifier covers both the
        // plain folder and nothing at all.
        EXPECT_EQ(o.bundles.identifier("/Applications/Halvane.app"), c.installedID ? c.installedID : "");
        EXPECT_TRUE(o.bundles.relaunches().isEmpty());
        EXPECT_FALSE(o.application.isTerminating());
        // A failure is not a refusal: with nothing stored, the next launch offers the move again.
        EXPECT_FALSE(o.defaults.contains("declinedMoveToApplications"));
    }
}
