#pragma once

#include <QString>

// The application as a bundle: a folder holding the program, known by an
// identifier, installed under the Applications folder. Main thread only.
class ApplicationBundle {
public:
    virtual ~ApplicationBundle() = default;

    // The running copy's bundle; empty when the program does not run from one.
    virtual QString bundlePath() const = 0;
    // The Applications folder, without a trailing slash.
    virtual QString applicationsFolder() const = 0;
    // Whether anything stands at `path`.
    virtual bool exists(const QString& path) const = 0;
    // The identifier of the bundle at `path`; empty when it is no bundle.
    virtual QString identifier(const QString& path) const = 0;
    // Moves what stands at `path` to the user's Trash; false with the
    // reason in `problem`.
    virtual bool trash(const QString& path, QString* problem) = 0;
    // Copies the tree at `from` to `to` (links as links, not what they
    // point at); false with the reason in `problem`.
    virtual bool copyTree(const QString& from, const QString& to, QString* problem) = 0;
    // Starts the bundle at `path` once this process has ended; false when
    // that could not be arranged.
    virtual bool relaunchAfterExit(const QString& path) = 0;
};
