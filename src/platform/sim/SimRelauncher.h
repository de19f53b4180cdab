#pragma once

#include "platform/Relauncher.h"

#include <QCoreApplication>
#include <QString>

// Records each request to start the program again rather than starting it;
// a test can make the requests fail.
class SimRelauncher final : public Relauncher {
public:
    explicit SimRelauncher(QString program = {}) : m_program(std::move(program)) {}

    bool relaunchAfterExit() override {
        ++m_requests;
        return !m_fails;
    }

    int requests() const { return m_requests; }
    // The program a real request would start: this executable unless given.
    QString program() const {
        if (m_program.isEmpty() && QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
        return m_program;
    }
    void setFails(bool fails) { m_fails = fails; }

private:
    QString m_program;
    int m_requests = 0;
    bool m_fails = false;
};
