#pragma once

#include "platform/sim/SimulatedHost.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A fresh, isolated world for one test: a temporary home folder (HOME points
// at it, so the log and caches land there), a simulated host on a virtual
// clock, installed as the current host. The process-wide settings (text
// measurer, date locale and zone, log folder, lock-screen spaces) are back at
// the program's defaults on construction and again on destruction.
class TestHost {
public:
    struct Options {
        bool defaultsInFile = false;  // keep settings in a file under the home folder
        bool keychainInFile = false;  // keep secrets as the program does, encrypted under the home folder
    };
    TestHost();
    explicit TestHost(Options options);
    ~TestHost();

    SimulatedHost& host() { return *m_host; }
    SimClock& clock() { return m_host->simClock(); }
    UserDefaults& defaults() { return m_host->defaults(); }
    QString home() const { return m_home.path(); }
    QString defaultsPath() const;

    // The log file's lines (without their line feeds).
    QStringList logLines() const;
    // The messages of the log's lines, without their time stamps.
    QStringList logMessages() const;
    // Settings problems reported by the store.
    const QStringList& reports() const { return *m_reports; }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::shared_ptr<QStringList> m_reports = std::make_shared<QStringList>();
    std::unique_ptr<SimulatedHost> m_host;
};
