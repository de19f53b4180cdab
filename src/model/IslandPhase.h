#pragma once

#include <QString>

// The face-scan phase the island shows. A tagged value: the fields a case
// does not use stay at their defaults, so equality is "same case, equal payload".
struct IslandPhase {
    enum class Kind { scanning, enrolling, recognized, touchID, failed, idle };

    Kind kind = Kind::idle;
    QString caption;
    QString sub;
    double progress = 0;

    static IslandPhase scanning(QString caption, QString sub) {
        return {Kind::scanning, std::move(caption), std::move(sub), 0};
    }
    static IslandPhase enrolling(double progress, QString caption) {
        return {Kind::enrolling, std::move(caption), {}, progress};
    }
    static IslandPhase recognized(QString caption) { return {Kind::recognized, std::move(caption), {}, 0}; }
    static IslandPhase touchID(QString caption) { return {Kind::touchID, std::move(caption), {}, 0}; }
    static IslandPhase failed(QString caption, QString sub) {
        return {Kind::failed, std::move(caption), std::move(sub), 0};
    }
    static IslandPhase idle() { return {}; }

    bool isIdle() const { return kind == Kind::idle; }
    bool operator==(const IslandPhase&) const = default;
};
