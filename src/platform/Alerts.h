#pragma once

#include "platform/Secret.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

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
// answered. The program shows real dialogs; the simulated form answers from
// a script and records what it showed.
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

    // Simulation: the next answers, in order. Without one, the first button
    // is chosen with an empty field.
    struct Answer {
        int button = 0;
        QString fieldText;
    };
    void enqueue(Answer answer) { m_script.push_back(std::move(answer)); }
    // Every alert run so far, in order.
    const QList<Alert>& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

protected:
    // Shows the alert and waits for the answer. This form records the alert
    // and answers from the script.
    virtual int present(const Alert& alert, SecureField* field);

private:
    std::deque<Answer> m_script;
    QList<Alert> m_shown;
};

// The program's form: a QMessageBox with a masked QLineEdit for the field.
class DialogAlerts final : public Alerts {
    Q_OBJECT
public:
    using Alerts::Alerts;

protected:
    int present(const Alert& alert, SecureField* field) override;
};
