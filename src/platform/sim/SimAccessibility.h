#pragma once

#include "platform/Accessibility.h"

// There is no accessibility service on this machine, so nothing is trusted
// or allowed until the scenario harness or a test says so. Every request is
// counted.
class SimAccessibility final : public Accessibility {
    Q_OBJECT
public:
    using Accessibility::Accessibility;

    bool isTrusted() const override { return m_trusted; }
    bool requestTrust() override {
        ++m_trustRequests;
        return m_trusted;
    }
    bool canBeGranted() const override { return m_grantable; }
    bool canPostEvents() const override { return m_canPostEvents; }
    bool requestPostEvents() override {
        ++m_postEventRequests;
        return m_canPostEvents;
    }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    // Off for a program that plays no scenario: nothing will ever trust it.
    void setGrantable(bool grantable) { m_grantable = grantable; }
    void setCanPostEvents(bool allowed) { m_canPostEvents = allowed; }
    int trustRequests() const { return m_trustRequests; }
    int postEventRequests() const { return m_postEventRequests; }

private:
    bool m_trusted = false;
    bool m_grantable = true;
    bool m_canPostEvents = false;
    int m_trustRequests = 0;
    int m_postEventRequests = 0;
};
