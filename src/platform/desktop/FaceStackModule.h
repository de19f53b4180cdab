#pragma once

#include "platform/desktop/FaceStack.h"

#include <QString>

#include <mutex>
#include <optional>

// The face-stack module, opened the first time it is asked for (from any
// thread) and kept open from then on: the objects it made may outlive
// whoever asked. A module that is missing or won't open is tried once, and
// each later ask gets the same reason.
class FaceStackModule {
public:
    // Where the program installs it, for the program in `programFolder`:
    // beside the program in the build tree, in lib/brimvale/ under the
    // install's prefix.
    static QString installedPath(const QString& programFolder);

    // `path`: the module's file; absent: where the program installs it.
    explicit FaceStackModule(std::optional<QString> path = std::nullopt) : m_path(std::move(path)) {}
    FaceStackModule(const FaceStackModule&) = delete;
    FaceStackModule& operator=(const FaceStackModule&) = delete;

    // The module's face stack, or none with the reason in `error`.
    FaceStack* stack(QString* error);

private:
    std::optional<QString> m_path;
    std::mutex m_mutex;
    bool m_tried = false;
    FaceStack* m_stack = nullptr;
    QString m_error;
};
