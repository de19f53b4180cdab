#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Runs AppleScript source text, as the system's script runner does: the
// source is compiled and executed, and the outcome is the result's text or
// the error the script raised. Blocks until the script ends (every Apple
// event it sends waits up to its own time-out), so call it off the main
// thread. Any thread; never throws.
class AppleScript {
public:
    // A script's failure: the error's message when it has one as text, and the
    // whole error record written out (what is logged when there is no message).
    struct Error {
        std::optional<QString> message;
        QString description;
        int number = 0;
    };
    // Exactly one of the two is meaningful: `error` set means the script
    // failed; otherwise `text` is the result's text value (none when the
    // result has no text, such as `missing value`).
    struct Outcome {
        std::optional<QString> text;
        std::optional<Error> error;
    };

    virtual ~AppleScript() = default;

    // Compiles and runs `source`. Failure answers: a source that does not
    // compile, an application that refuses or times out (-1712 "AppleEvent
    // timed out."), refused permission (-1743), or, where there is no script
    // runner at all, an error saying so.
    virtual Outcome run(const QString& source) = 0;

    // A failure written as the system's runner writes one: the message, and
    // the error record holding it with its number.
    static Outcome failure(int number, const QString& message);
    // The bundle identifier of the "tell application id" in a script's first
    // two lines; empty when there is none.
    static QString toldApplication(const QStringList& lines);
};
