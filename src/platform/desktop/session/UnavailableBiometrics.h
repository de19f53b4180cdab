#pragma once

#include "platform/session/Biometrics.h"

// This desktop offers the program no biometric check: every evaluation
// answers false at once, as an unset sensor does.
class UnavailableBiometrics final : public Biometrics {
public:
    std::shared_ptr<BiometricContext> makeContext() override {
        struct Refusing final : BiometricContext {
            void evaluate(const QString&, std::function<void(bool)> reply) override { reply(false); }
            void invalidate() override {}
        };
        return std::make_shared<Refusing>();
    }
};
