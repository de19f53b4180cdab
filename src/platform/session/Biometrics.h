#pragma once

#include <QString>

#include <functional>
#include <memory>

// One biometric confirmation ("is this the machine's owner?"), asked of the
// desktop's fingerprint or face sensor with a reason the system shows.
// `reply` comes once, on any thread: true only when the owner was
// recognised; false when the user cancelled, nothing matched, no sensor is
// set up, or the context was invalidated while the question was open.
class BiometricContext {
public:
    virtual ~BiometricContext() = default;

    virtual void evaluate(const QString& reason, std::function<void(bool ok)> reply) = 0;
    // Ends a pending evaluation, which then replies false. Any thread.
    virtual void invalidate() = 0;
};

// Makes one context per confirmation.
class Biometrics {
public:
    virtual ~Biometrics() = default;

    virtual std::shared_ptr<BiometricContext> makeContext() = 0;
};
