/*
 * Checks two ways of putting an alert to the user: a scripted one that answers from a queue and
 * records what it showed, and a real modal dialog. Both answer with the index of the chosen button
 * and put typed text into the secure field passed in, from which the test takes it. For the
 * dialog, the reaction has to be scheduled before run is called, because run returns only once the
 * dialog has been answered.
 */
#include "platform/Alerts.h"
#include "platform/sim/SimAlerts.h"
#include "support/TestHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the dialog once it runs modally, as a user would.
void whenShown(std::function<void(QMessageBox&)> act) {
    // The timer fires in the event loop that the modal dialog runs, after this function has
    // returned, hence the callback is moved into the lambda rather than referenced.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(*box);
        // A failed expectation must not leave the dialog waiting forever.
        if (box->isVisible()) QTimer::singleShot(0, box, [box] { box->reject(); });
    });
}

// Matches the exact text and returns null when no button has it.
QPushButton* buttonNamed(QMessageBox& box, const QString& text) {
    for (auto* button : box.buttons())
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

}  // namespace

TEST(Alerts, TheScriptedFormAnswersInOrderAndKeepsNoTypedText) {
    TestHost env;
    SimAlerts alerts;
    // Answers are used up in this order: index 1 is "No" in the first run, then index 0 comes with
    // text for the field, and the third run finds the queue empty.
    alerts.enqueue({1, {}});
    alerts.enqueue({0, "typed"});
    EXPECT_EQ(alerts.run({"First", "one", {"Yes", "No"}, false, {}, {}}), 1);

    SecureField field("Placeholder", QSizeF(260, 24));
    EXPECT_EQ(alerts.run({"Second", "two", {"Save", "Cancel"}, false, {}, {}}, &field), 0);
    const Secret typed = field.take();
    EXPECT_EQ(QByteArray(typed.data(), typed.size()), "typed");
    EXPECT_TRUE(field.isEmpty()) << "taking the text empties the field";

    EXPECT_EQ(alerts.run({"Third", "", {}, false, {}, {}}), 0) << "unscripted: the first button";
    ASSERT_EQ(alerts.shown().size(), 3);
    EXPECT_EQ(alerts.shown()[1].fieldPlaceholder, "Placeholder");
    EXPECT_TRUE(alerts.shown()[1].hasSecureField);
    EXPECT_FALSE(alerts.shown()[0].hasSecureField);
}

TEST(Alerts, TheDialogShowsTheTextsAndAMaskedFieldThatItEmpties) {
    TestHost env;
    DialogAlerts alerts;
    SecureField field("Mac login password", QSizeF(260, 24));
    // A QPointer turns null when its object is destroyed, which lets the end of the test see that
    // the line edit is gone.
    QPointer<QLineEdit> edit;
    whenShown([&](QMessageBox& box) {
        EXPECT_EQ(box.text(), "Set unlock password");
        EXPECT_EQ(box.informativeText(), "Enter it.");
        ASSERT_EQ(box.buttons().size(), 2);
        EXPECT_EQ(box.defaultButton(), buttonNamed(box, "Save"));
        edit = box.findChild<QLineEdit*>("secureField");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->placeholderText(), "Mac login password");
        EXPECT_EQ(edit->size(), QSize(260, 24));
        QTest::keyClicks(edit, "s3cret");
        buttonNamed(box, "Save")->click();
    });
    const int answer = alerts.run({"Set unlock password", "Enter it.", {"Save", "Cancel"}, false, {}, {}}, &field);
    EXPECT_EQ(answer, 0);
    const Secret typed = field.take();
    EXPECT_EQ(QByteArray(typed.data(), typed.size()), "s3cret");
    EXPECT_TRUE(edit.isNull()) << "the dialog and its field are gone once answered";
    EXPECT_EQ(dynamic_cast<SimAlerts*>(static_cast<Alerts*>(&alerts)), nullptr)
        << "the program keeps no record of its alerts";
}

TEST(Alerts, TheDialogAnswersTheButtonChosenAndClosingCountsAsCancel) {
    TestHost env;
    DialogAlerts alerts;
    whenShown([](QMessageBox& box) { buttonNamed(box, "Cancel")->click(); });
    EXPECT_EQ(alerts.run({"Scan?", "", {"Scan", "Cancel"}, false, {}, {}}), 1);

    // Escape must give the same answer as a click on "Cancel", index 1 in the list passed to run.
    whenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(alerts.run({"Scan?", "", {"Scan", "Cancel"}, false, {}, {}}), 1);

    // With no buttons given the dialog offers a single "OK", whose index is 0.
    whenShown([](QMessageBox& box) {
        ASSERT_EQ(box.buttons().size(), 1);
        EXPECT_EQ(box.buttons().front()->text(), "OK");
        box.buttons().front()->click();
    });
    EXPECT_EQ(alerts.run({"Done", "", {}, false, {}, {}}), 0);
}
