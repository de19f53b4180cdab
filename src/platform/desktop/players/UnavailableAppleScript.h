#pragma once

#include "platform/players/AppleScript.h"

// This desktop has no AppleScript: every script fails with an error saying
// so, as a browser that never answers would.
class UnavailableAppleScript final : public AppleScript {
public:
    Outcome run(const QString&) override {
        const QString message = QStringLiteral("AppleScript is not available on this desktop.");
        return {std::nullopt,
                Error{message, QStringLiteral("{NSAppleScriptErrorMessage = \"%1\"; }").arg(message), -1}};
    }
};
