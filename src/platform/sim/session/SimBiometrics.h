#pragma once

#include "platform/session/Biometrics.h"

#include <QStringList>

#include <memory>

class Clock;

// Biometric confirmations answered from a script: each evaluation succeeds,
// fails, or stays open until its context is invalidated. The answer is given
// on the main thread through the clock, as the system gives it from its own
// queue. Every call is recorded ("evaluate <reason>", "invalidate").
class SimBiometrics final : public Biometrics {
public:
    enum class Answer { ok, fail, none };

    explicit SimBiometrics(Clock& clock);
    ~SimBiometrics() override;

    void setAnswer(Answer answer);
    QStringList calls() const;
    // Evaluations asked and not yet answered.
    int pending() const;

    std::shared_ptr<BiometricContext> makeContext() override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
