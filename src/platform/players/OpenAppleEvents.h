#pragma once

#include "platform/players/AppleEvents.h"

// This desktop's players take commands over the session bus, which asks the
// user nothing: every target may be sent to. Whether it runs is the running
// list's answer, asked before this one.
class OpenAppleEvents final : public AppleEvents {
public:
    qint32 permissionStatus(const QString&, bool) override { return kGranted; }
};
