#pragma once

#include "platform/Application.h"

// The application object with its launch driven by tests and scenarios in
// place of the event loop, and every activation counted.
class SimApplication final : public Application {
    Q_OBJECT
public:
    using Application::Application;

    void activate() override { ++m_activations; }
    int activations() const { return m_activations; }

    // Launching finishes without an event loop to run.
    using Application::finishLaunching;

private:
    int m_activations = 0;
};
