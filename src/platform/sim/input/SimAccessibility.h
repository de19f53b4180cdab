#pragma once

#include "platform/input/Accessibility.h"

#include <functional>

// There is no accessibility service on this machine, so nothing is trusted
// or allowed until the scenario harness or a test says so. Every request is
// counted, and motion is not reduced until they say so. The focus is the
// simulated login window's (SimKeyEvents), when the host hands one in; else
// nothing has it.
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

    bool reducesMotion() const override { return m_reducesMotion; }
    void setReducesMotion(bool on) { m_reducesMotion = on; }

    Focus focusedElement() const override { return m_focus ? m_focus() : Focus{std::nullopt, kErrorCannotComplete}; }
    void setFocusSource(std::function<Focus()> source) { m_focus = std::move(source); }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    // Off for a program that plays no scenario: nothing will ever trust it.
    void setGrantable(bool grantable) { m_grantable = grantable; }
    void setCanPostEvents(bool allowed) { m_canPostEvents = allowed; }
    int trustRequests() const { return m_trustRequests; }
    int postEventRequests() const { return m_postEventRequests; }

private:
    std::function<Focus()> m_focus;
    bool m_trusted = false;
    bool m_grantable = true;
    bool m_canPostEvents = false;
    bool m_reducesMotion = false;
    int m_trustRequests = 0;
    int m_postEventRequests = 0;
};
