/*
 * Runs a modal alert in two stages: the public call copies the alert and notes the field's
 * placeholder and size in the copy, then a virtual step shows it and waits. The dialog form builds
 * a message box, adds a masked edit when there is a field, and once the box closes moves the typed
 * text into the field and turns the clicked button into an index.
 */
#include "platform/Alerts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

int Alerts::run(const Alert& alert, SecureField* field) {
    Alert shown = alert;
    shown.hasSecureField = field != nullptr;
    if (field) {
        shown.fieldPlaceholder = field->placeholder();
        shown.fieldSize = field->size();
    }
    return present(shown, field);
}

int DialogAlerts::present(const Alert& alert, SecureField* field) {
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    // Never empty, so the fallback to the last label below can't go under 0.
    const QStringList labels = alert.buttons.isEmpty() ? QStringList{defaultButton()} : alert.buttons;
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The first button is the default one, as the desktop's alerts have it.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        QPushButton* button = box.addButton(labels[i], role);
        if (i == 0) box.setDefaultButton(button);
        buttons.append(button);
    }
    QLineEdit* edit = nullptr;
    if (field) {
        edit = new QLineEdit(&box);
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(field->placeholder());
        edit->setFixedSize(field->size().toSize());
        edit->setObjectName(QStringLiteral("secureField"));
        // Below the texts, above the buttons.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(edit, grid->rowCount() - 2, 1, 1, grid->columnCount() - 1);
        // Queued for the event loop that exec() starts, so the edit takes the focus after the box
        // has been set up.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
    }
    box.raise();
    box.activateWindow();
    box.exec();
    // The field gets the text whichever button ended the dialog, so the caller has to look at the
    // returned index too.
    if (edit) {
        field->setText(Secret::fromText(edit->text()));
        edit->clear();
    }
    const int index = int(buttons.indexOf(box.clickedButton()));
    // Closing the dialog counts as the last button (cancel), never the first.
    return index < 0 ? int(labels.size()) - 1 : index;
}
