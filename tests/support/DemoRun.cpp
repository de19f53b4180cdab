/*
 * Copies the scenario files with their subfolders into the host's home, then starts the run there
 * with the text of demo.json, which is read from the source folder and not from the copy.
 */
#include "support/DemoRun.h"

#include "support/TestHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace DemoRun {

ScenarioRun play(const TestHost& env) {
    const QString source = qEnvironmentVariable("BRIMVALE_SOURCE_DIR");
    if (source.isEmpty()) {
        ADD_FAILURE() << "run through ctest: BRIMVALE_SOURCE_DIR is not set";
        return {};
    }
    const QDir scenarios(source + "/scenarios");
    QDirIterator files(scenarios.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = env.home() + "/" + scenarios.relativeFilePath(from);
        // QFile::copy never overwrites, so the home must not hold these files yet: a second play
        // in the same home fails here.
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(from, to)) {
            ADD_FAILURE() << "couldn't copy " << from.toStdString() << " into the home folder";
            return {};
        }
    }
    QFile demo(scenarios.filePath("demo.json"));
    if (!demo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "couldn't read " << demo.fileName().toStdString();
        return {};
    }
    return ScenarioRun::start(env.home(), demo.readAll());
}

}  // namespace DemoRun
