#pragma once

#include "platform/workspace/ApplicationBundle.h"

// This desktop installs programs as packages, not bundles: the program never
// runs from a bundle, so nothing here is ever moved.
class UnavailableApplicationBundle final : public ApplicationBundle {
public:
    QString bundlePath() const override { return {}; }
    QString applicationsFolder() const override { return {}; }
    bool exists(const QString&) const override { return false; }
    QString identifier(const QString&) const override { return {}; }
    bool trash(const QString&, QString* problem) override { return unavailable(problem); }
    bool copyTree(const QString&, const QString&, QString* problem) override { return unavailable(problem); }
    bool relaunchAfterExit(const QString&) override { return false; }

private:
    static bool unavailable(QString* problem) {
        if (problem) *problem = QStringLiteral("unavailable");
        return false;
    }
};
