/*
 * Feeds made-up similarity scores to a ScanJudge and checks the answers it draws from them: the
 * vote over recent frames, the runs of strong frames and the best score. Scores go in one at a
 * time and the judge keeps state between them, so their order matters and each case starts with a
 * new judge. The remaining tests call static helpers or read the stored threshold, and need no
 * scored frames. Most tests walk a table whose first column names the case in a failure message.
 */
#include "base/SettingsKeys.h"
#include "base/SimilarityBar.h"
#include "face/ScanJudge.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

// Scores the values from left to right, so the first one in a list is the oldest frame. An empty
// list gives a judge that has scored nothing.
ScanJudge judged(const std::vector<float>& similarities) {
    ScanJudge judge;
    for (const float s : similarities) judge.score(s);
    return judge;
}

}  // namespace

// The vote needs five matches among the last eight scores, not five in a row and not a high
// average. In the last case nine scores go in, the first 0.1 drops out, and the eight left hold
// three of 0.1 and five of 0.9, which is just enough.
TEST(ScanJudge, FiveOfTheLastEightCarryTheVote) {
    const struct {
        const char* what;
        std::vector<float> frames;
        bool accepts;
    } cases[] = {
        {"nothing scored", {}, false},
        {"four matches among eight", {0.9f, 0.1f, 0.9f, 0.2f, 0.9f, 0.1f, 0.9f, 0.3f}, false},
        {"a fifth match, the others far below", {0.9f, 0.1f, 0.9f, 0.2f, 0.9f, 0.1f, 0.9f, 0.61f}, true},
        {"exactly at the threshold counts", {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}, true},
        {"just below it does not", {0.59f, 0.59f, 0.59f, 0.59f, 0.59f, 0.59f, 0.59f, 0.59f}, false},
        {"a ninth frame pushes the first out", {0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, false},
        {"the window moves on to five late matches", {0.1f, 0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, true},
    };
    for (const auto& c : cases) {
        const ScanJudge judge = judged(c.frames);
        // The threshold is handed over when asking, not when scoring, so the judge has to keep the
        // similarities themselves and not a yes or no per frame.
        EXPECT_EQ(judge.accepts(0.6f), c.accepts) << c.what;
        EXPECT_LE(judge.recent().size(), size_t(ScanJudge::kWindow)) << c.what;
    }
    EXPECT_EQ(judged({0.9f, 0.9f, 0.9f, 0.9f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}).recent().front(), 0.9f)
        << "oldest first, the first of nine gone";
}

// A frame is strong from 0.7 upwards, and one weaker frame sets the current run back to zero while
// the longest run stays. For 0.8, 0.8, 0.8, 0.69, 0.9 the run climbs to 3, falls to 0 and ends at
// 1, so the pair is 1 and 3. The best similarity starts at -1, which lets negative scores still
// raise it: -0.4 and then -0.2 give -0.2.
TEST(ScanJudge, StrongRunsAndTheBestSimilarity) {
    const struct {
        const char* what;
        std::vector<float> frames;
        int run;
        int bestRun;
        float best;
    } cases[] = {
        {"nothing scored", {}, 0, 0, -1.0f},
        {"0.7 itself is strong", {0.7f, 0.7f}, 2, 2, 0.7f},
        {"a weak frame breaks the run", {0.8f, 0.8f, 0.8f, 0.69f, 0.9f}, 1, 3, 0.9f},
        {"the longest run is kept", {0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.1f, 0.75f}, 1, 5, 0.8f},
        {"negative similarities", {-0.4f, -0.2f}, 0, 0, -0.2f},
    };
    for (const auto& c : cases) {
        const ScanJudge judge = judged(c.frames);
        EXPECT_EQ(judge.strongRun(), c.run) << c.what;
        EXPECT_EQ(judge.bestStrongRun(), c.bestRun) << c.what;
        EXPECT_EQ(judge.best(), c.best) << c.what;
    }
    // Five strong frames must follow one another. The second list also has five, but the 0.5
    // splits them into runs of four and one.
    EXPECT_TRUE(judged({0.7f, 0.7f, 0.7f, 0.7f, 0.7f}).isStrongEnough());
    EXPECT_FALSE(judged({0.9f, 0.9f, 0.9f, 0.9f, 0.5f, 0.9f}).isStrongEnough());
}

TEST(ScanJudge, OnlyFramesFitToJudgeAreScored) {
    const struct {
        const char* what;
        std::optional<float> quality;
        bool embedding;
        bool enrolled;
        bool scored;
    } cases[] = {
        {"a good frame", 0.6f, true, true, true},         {"quality exactly 0.25", 0.25f, true, true, true},
        {"quality below 0.25", 0.24f, true, true, false}, {"no quality", std::nullopt, true, true, false},
        {"no embedding", 0.9f, false, true, false},       {"no enrolled face", 0.9f, true, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanJudge::isScored(c.quality, c.embedding, c.enrolled), c.scored) << c.what;
}

TEST(ScanJudge, TheThresholdIsAStoredPositiveValueElseSixTenths) {
    const struct {
        const char* what;
        // An empty QVariant is invalid and stands for a setting that was never written.
        QVariant stored;
        float expected;
    } cases[] = {
        {"absent", {}, 0.6f},  {"zero", 0.0, 0.6f},         {"negative", -0.3, 0.6f},
        {"raised", 0.8, 0.8f}, {"a whole number", 1, 1.0f}, {"not a number", QString("0.9"), 0.6f},
    };
    for (const auto& c : cases) {
        // A new host for each case keeps a value stored by one from reaching the next.
        TestHost env;
        if (c.stored.isValid()) env.defaults().set(Settings::minSimilarity.text(), c.stored);
        EXPECT_FLOAT_EQ(Settings::similarityBar(env.defaults()), c.expected) << c.what;
    }
}

TEST(ScanJudge, TimeOutsSubCaptionsAndFrameRate) {
    using A = ScanJudge::TimeoutAction;
    // The extra time for a blink is given once: a scan still awaiting the blink after its
    // extension fails. Without a face in view the scan ends quietly, extended or not.
    const struct {
        bool awaitingBlink;
        bool extended;
        bool sawFace;
        A action;
    } timeouts[] = {
        {true, false, true, A::extendForBlink}, {true, true, true, A::fail},         {false, false, true, A::fail},
        {false, false, false, A::endQuietly},   {false, true, false, A::endQuietly},
    };
    for (const auto& t : timeouts)
        EXPECT_EQ(ScanJudge::onTimeout(t.awaitingBlink, t.extended, t.sawFace), t.action)
            << t.awaitingBlink << t.extended << t.sawFace;

    // From the third failure on, the pause message wins over both the lock screen's wording and
    // the text passed in.
    const struct {
        int failures;
        bool onLockScreen;
        const char* sub;
    } subs[] = {
        {1, false, "Try again or use Touch ID"},
        {2, true, "Use Touch ID or your password"},
        {3, false, "Face unlock paused until next unlock"},
        {4, true, "Face unlock paused until next unlock"},
    };
    for (const auto& s : subs)
        EXPECT_EQ(ScanJudge::failureSub(s.failures, s.onLockScreen, "Try again or use Touch ID"), s.sub)
            << s.failures << s.onLockScreen;

    // 30 frames in 2 seconds give 15. An elapsed time of zero or less gives 0 in place of a
    // division.
    EXPECT_DOUBLE_EQ(ScanJudge::fps(30, 2.0), 15.0);
    EXPECT_EQ(ScanJudge::fps(3, 0.0), 0.0) << "no time passed";
    EXPECT_EQ(ScanJudge::fps(3, -1.0), 0.0);
}
