#pragma once

#include "platform/session/Secret.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

// A masked text field shown inside an alert (a password). The alert hands
// what was typed to the field; the caller takes it out, which leaves the
// field empty at once. The text never leaves it in any other way.
class SecureField {
public:
    SecureField(QString placeholder, QSizeF size) : m_placeholder(std::move(placeholder)), m_size(size) {}

    const QString& placeholder() const { return m_placeholder; }
    QSizeF size() const { return m_size; }

    // Called by the alert with what the user typed.
    void setText(Secret text) { m_text = std::move(text); }
    // Reads the text and empties the field in one step.
    Secret take() { return std::move(m_text); }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    QString m_placeholder;
    QSizeF m_size;
    Secret m_text;
};

// One modal alert: a message, an informative text, its buttons in order
// (none given: the system's single default button) and, optionally, a masked
// field that has the keyboard focus when the alert appears.
struct Alert {
    QString message;
    QString informative;
    QStringList buttons;
    // Only for what the alert showed; the field's text is never kept here.
    bool hasSecureField = false;
    QString fieldPlaceholder;
    QSizeF fieldSize;

    bool operator==(const Alert&) const = default;
};

// Modal alerts, run on the main thread; each call returns when the user has
// answered. Closing an alert without choosing a button answers its last
// button (the cancel one), never the first.
class Alerts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The label of the system's single default button.
    static QString defaultButton() { return QStringLiteral("OK"); }

    // Runs `alert` modally and returns the index of the button the user
    // chose (0 for the first). With `field`, the alert shows it and hands it
    // the typed text before returning.
    int run(const Alert& alert, SecureField* field = nullptr);

protected:
    // Shows the alert (with the field's placeholder and size filled in) and
    // waits for the answer.
    virtual int present(const Alert& alert, SecureField* field) = 0;
};

// The program's form: a QMessageBox with a masked QLineEdit for the field.
class DialogAlerts final : public Alerts {
    Q_OBJECT
public:
    using Alerts::Alerts;

protected:
    int present(const Alert& alert, SecureField* field) override;
};
