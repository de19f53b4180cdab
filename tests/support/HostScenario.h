#pragma once

#include "platform/scenario/ScenarioPlayer.h"
#include "support/TestHost.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

// A scenario player bound to a simulated host, as the program binds it, for
// tests of the platform's scenario events: what it reports and the state
// lines it writes.
struct HostScenario {
    TestHost env;
    QStringList reports;
    ScenarioPlayer scenario{env.clock(), [this](const QString& text) { reports.append(text); }};

    HostScenario() {
        scenario.bindHost(env.host());
        scenario.setOutputDir(env.home() + "/out");
    }
    // Plays `events` (the inside of the events list) from a scenario file in
    // the home folder, to its end.
    void play(const QByteArray& events) {
        QFile file(env.home() + "/scenario.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"events": [)" + events + "]}");
        file.close();
        EXPECT_TRUE(scenario.loadFile(file.fileName()));
        scenario.start();
        env.clock().advance(100);
    }
    // The state lines written so far, in order.
    QList<QJsonObject> states() const {
        QFile file(env.home() + "/out/state.jsonl");
        QList<QJsonObject> lines;
        if (!file.open(QIODevice::ReadOnly)) return lines;
        for (const auto& line : file.readAll().trimmed().split('\n'))
            lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }
};
