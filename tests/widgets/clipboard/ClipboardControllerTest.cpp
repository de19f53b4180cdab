/*
 * Drives ClipboardController with a simulated clipboard and clock and reads the outcome from the
 * model's list of clips. The controller notices a copy by polling a change count, and reads the
 * text only when that count has moved and the content carries no marker. History ties the pieces
 * together: its copy() puts a text on the clipboard and then advances the clock by one poll
 * interval, so the list is up to date when it returns.
 */
#include "base/SettingsKeys.h"
#include "model/IslandModel.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "widgets/clipboard/ClipboardController.h"

#include <gtest/gtest.h>

namespace {

// A history on the simulated clipboard, switched on unless asked otherwise.
struct History {
    TestHost env;
    TestModel model{env};
    SimPasteboard& pasteboard = env.host().pasteboard();
    std::unique_ptr<ClipboardController> clipboard;

    explicit History(bool on = true, std::optional<QString> atLaunch = std::nullopt) {
        // This copy comes before the controller exists, so the text counts as already there. The
        // setting must be written first too, since the controller polls or stays idle according to
        // it from the start.
        if (atLaunch) pasteboard.copy(atLaunch);
        Settings::clipboardHistory.write(env.defaults(), on);
        clipboard = std::make_unique<ClipboardController>(model, pasteboard, env.clock(), env.defaults());
        model.setClipboard(clipboard.get());
    }
    // Another application copies; the next poll sees it.
    void copy(const std::optional<QString>& text, const QStringList& types = {}) {
        pasteboard.copy(text, types);
        env.clock().advance(ClipboardController::kPollEvery);
    }
    QStringList texts() const {
        QStringList all;
        for (const auto& item : model.clips()) all.append(item.text);
        return all;
    }
};

}  // namespace

TEST(ClipboardController, RecordsTrimmedTextsNewestFirstWithoutRepeats) {
    History history;
    history.copy("  word\n");
    EXPECT_EQ(history.texts(), QStringList{"word"});
    const QUuid first = history.model.clips().front().id;
    history.copy("word");
    EXPECT_EQ(history.model.clips().front().id, first) << "a repeat of the newest leaves the list as it was";

    history.copy("B");
    history.copy("word");
    EXPECT_EQ(history.texts(), (QStringList{"word", "B"})) << "the older equal text leaves";
    // The same word twice, first with a single accented letter, then with a plain e and a
    // combining accent. The second counts as a repeat of the newest, so the first spelling stays
    // in the list.
    history.copy(QStringLiteral("caf\u00e9"));
    history.copy(QStringLiteral("cafe\u0301"));
    EXPECT_EQ(history.texts().size(), 3) << "canonically equal texts are one";
    EXPECT_EQ(history.texts().front(), QStringLiteral("caf\u00e9"));

    history.copy(" \n\t ");
    history.copy(std::nullopt, {"image/png"});
    EXPECT_EQ(history.texts().size(), 3) << "blank texts and content without text are skipped";
    // Copies 0 to 24. With room for 20 the list then runs from 24 down to 5, and the words
    // recorded earlier are gone as well.
    for (int i = 0; i < 25; ++i) history.copy(QString::number(i));
    EXPECT_EQ(history.texts().size(), ClipboardController::kLimit);
    EXPECT_EQ(history.texts().front(), "24");
    EXPECT_EQ(history.texts().back(), "5") << "the oldest are pushed out";
}

TEST(ClipboardController, MarkedContentIsNeverRead) {
    for (const QString& marker : {Pasteboard::concealedType(), Pasteboard::transientType()}) {
        History history;
        const int readsBefore = history.pasteboard.stringReads();
        // The marker stands between two plain text types, so it has to be found anywhere in the
        // list of types, and before the text itself is asked for.
        history.copy("hunter2", {"text/plain", marker, "public.utf8-plain-text"});
        EXPECT_TRUE(history.texts().isEmpty());
        EXPECT_EQ(history.pasteboard.stringReads(), readsBefore) << marker.toStdString();
        history.env.clock().advance(3 * ClipboardController::kPollEvery);
        EXPECT_EQ(history.pasteboard.stringReads(), readsBefore) << "the skipped change counts as seen";
    }
}

TEST(ClipboardController, KeepsTextsOfAtMostTwentyThousandCharacters) {
    History history;
    history.copy(QString(20'001, 'a'));
    EXPECT_TRUE(history.texts().isEmpty());
    // 20,002 characters as copied but 20,000 once trimmed: the limit applies to the trimmed text.
    history.copy(" " + QString(20'000, 'a') + " ");
    EXPECT_EQ(history.texts().size(), 1);
    // 20,000 accented letters are 40,000 code units but as many characters as the user sees.
    EXPECT_TRUE(ClipboardController::fits(QStringLiteral("e\u0301").repeated(20'000)));
    EXPECT_FALSE(ClipboardController::fits(QStringLiteral("e\u0301").repeated(20'001)));
}

TEST(ClipboardController, CopyingARowBackKeepsTheOrderAndConfirmsForAMoment) {
    History history;
    for (const char* text : {"one", "two", "three"}) history.copy(text);
    // The list is newest first, so index 2 holds the oldest text, "one".
    const ClipItem third = history.model.clips()[2];
    history.clipboard->copy(third);
    EXPECT_EQ(history.pasteboard.string(), "one");
    EXPECT_EQ(history.model.copied(), third.id);
    history.env.clock().advance(ClipboardController::kPollEvery);
    EXPECT_EQ(history.texts(), (QStringList{"three", "two", "one"})) << "not recorded again";

    history.env.clock().advance(0.45);  // 1.05 s after the copy
    const ClipItem second = history.model.clips()[1];
    history.clipboard->copy(second);
    // The first copy's wait would have run out at most 1.11 s after that copy, which is 0.06 s
    // into this second. A mark that is still there at the end of it belongs to a new wait.
    history.env.clock().advance(1.0);
    EXPECT_EQ(history.model.copied(), second.id) << "another copy restarts the wait";
    history.env.clock().advance(0.11);
    EXPECT_EQ(history.model.copied(), std::nullopt);
}

TEST(ClipboardController, OnlyTextsCopiedAfterLaunchOrWhileOffAndStillNewestAreRecorded) {
    History history(true, QStringLiteral("there at launch"));
    history.env.clock().advance(5);
    EXPECT_TRUE(history.texts().isEmpty()) << "text present at launch is never recorded";

    history.copy("A");
    history.clipboard->stop();
    EXPECT_TRUE(history.texts().isEmpty()) << "switching off empties";
    EXPECT_FALSE(history.clipboard->isPolling());
    history.pasteboard.copy(QStringLiteral("while off"));
    const int counts = history.pasteboard.countReads();
    history.env.clock().advance(5);
    EXPECT_EQ(history.pasteboard.countReads(), counts) << "nothing is polled while off";

    // The change count last seen survives the stop, so the first poll after the restart finds it
    // moved and records the text copied in between.
    history.clipboard->start();
    history.env.clock().advance(ClipboardController::kPollEvery);
    EXPECT_EQ(history.texts(), QStringList{"while off"});
}

TEST(ClipboardController, PollsOnlyTheChangeCountWhileNothingChanges) {
    History history;
    history.copy("A");
    const int counts = history.pasteboard.countReads();
    const int reads = history.pasteboard.stringReads();
    // At one poll every 0.6 s the tenth falls at 6.0 s and the eleventh at 6.6 s. Stopping between
    // the two keeps the expected count clear of rounding.
    history.env.clock().advance(6.3);
    EXPECT_EQ(history.pasteboard.countReads() - counts, 10);
    EXPECT_EQ(history.pasteboard.stringReads(), reads);

    History off(false);
    const int before = off.pasteboard.countReads();
    off.env.clock().advance(6.0);
    EXPECT_EQ(off.pasteboard.countReads(), before) << "history off: no poll at all";
}
