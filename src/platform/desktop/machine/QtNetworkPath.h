#pragma once

#include "platform/machine/NetworkPath.h"

// The network path from Qt's network information backend. Only full
// reachability of the network counts as satisfied; a link that reaches just
// the local network or site does not. When the backend cannot tell (unknown),
// nothing is reported, since that is no news about the path.
class QtNetworkPath final : public NetworkPath {
    Q_OBJECT
public:
    using NetworkPath::NetworkPath;

    // Loads the platform's backend on first use.
    bool isAvailable() const override;
    // Only the first call has an effect.
    void start() override;

private:
    mutable int m_backend = -1;  // -1 not tried yet, 0 none, 1 loaded
    bool m_started = false;
};
