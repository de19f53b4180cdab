#pragma once

#include "platform/Alerts.h"

#include <QList>
#include <QString>

#include <deque>

// Alerts answered from a script, each one recorded as it was shown. The
// typed text only passes through to the field; it is never kept here.
class SimAlerts final : public Alerts {
    Q_OBJECT
public:
    using Alerts::Alerts;

    // The next answers, in order. Without one, the first button is chosen
    // with an empty field.
    struct Answer {
        int button = 0;
        QString fieldText;
    };
    void enqueue(Answer answer) { m_script.push_back(std::move(answer)); }
    // Every alert run so far, in order.
    const QList<Alert>& shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

protected:
    int present(const Alert& alert, SecureField* field) override;

private:
    std::deque<Answer> m_script;
    QList<Alert> m_shown;
};
