#pragma once

#include <QLibrary>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// One of the program's modules (the face stack, the calendars, the sound
// server), opened the first time it is asked for (from any thread) and kept
// open from then on: the objects it made may outlive whoever asked. A module
// that is missing or won't open is tried once, and each later ask gets the
// same reason. Each module has one entry, a function that returns its table
// (a class of pure virtual functions the program and the module share).
class ProgramModule {
public:
    // Where the program installs the module `name` ("brimvale_facestack"),
    // for the program in `programFolder`: beside the program in the build
    // tree, in lib/brimvale/ under the install's prefix.
    static QString installedPath(const QString& programFolder, const QString& name);

    // `name`: the module's file name without ".so"; `what`: how its failures
    // name it ("the face stack"); `entry`: its one exported function;
    // `path`: the module's file, absent: where the program installs it.
    ProgramModule(QString name, QString what, const char* entry, std::optional<QString> path = std::nullopt)
        : m_name(std::move(name)), m_what(std::move(what)), m_entry(entry), m_path(std::move(path)) {}
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    // The program's modules, each at `path`; absent: where the program installs it.
    // The face stack (FaceStack): OpenCV and dlib.
    static std::shared_ptr<ProgramModule> faceStack(std::optional<QString> path = std::nullopt);
    // The desktop's calendars (CalendarStack): libecal.
    static std::shared_ptr<ProgramModule> calendarStack(std::optional<QString> path = std::nullopt);
    // The sound server (SoundStack): libpulse and libcanberra.
    static std::shared_ptr<ProgramModule> soundStack(std::optional<QString> path = std::nullopt);

    // The table the module's entry returns, or none with the reason in `error`.
    template <class Table>
    Table* table(QString* error) {
        return static_cast<Table*>(
            open(error, [](QFunctionPointer entry) -> void* { return reinterpret_cast<Table* (*)()>(entry)(); }));
    }

private:
    void* open(QString* error, void* (*call)(QFunctionPointer entry));

    const QString m_name;
    const QString m_what;
    const char* const m_entry;
    const std::optional<QString> m_path;
    std::mutex m_mutex;
    bool m_tried = false;
    void* m_table = nullptr;
    QString m_error;
};
