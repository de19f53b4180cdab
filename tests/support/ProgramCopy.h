#pragma once

#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// One copy of the real program (the binary ctest names in BRIMVALE_BINARY),
// started as a user starts it: its own home folder, arguments, and the
// offscreen platform unless told otherwise. Waits here are for what the
// program writes (its log, its state lines), each with a generous limit
// that only ends a test gone wrong. A copy still running when this goes is
// killed.
class ProgramCopy {
public:
    struct Options {
        QString scenario;  // BRIMVALE_SCENARIO; empty: this desktop's services
        QString out;       // BRIMVALE_OUT, where state lines go; empty: none
        QStringList arguments;
        QMap<QString, QString> environment;  // set on top of this process's
    };

    ProgramCopy(const QString& home, const Options& options);
    // The environment a copy runs in: this process's, with `home` as its
    // home, the offscreen platform, no scenario and no recording (unless
    // `options` gives them), and the options' variables on top.
    static QProcessEnvironment environmentFor(const QString& home, const Options& options);
    ~ProgramCopy();
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    QProcess& process() { return m_process; }
    // The program's log lines so far.
    QStringList log() const;
    // The first log line holding `text`, once written; empty when the copy
    // ended (or `seconds` passed) without it.
    QString waitForLog(const QString& text, double seconds = 120);
    // The first state line that `matches`, once written; empty as above.
    QJsonObject waitForState(const std::function<bool(const QJsonObject&)>& matches, double seconds = 120);
    // Waits for the copy to end: its exit status, or -1 when it crashed or
    // did not end within `seconds`. What it wrote to standard error is
    // kept in errors().
    int finish(double seconds = 120);
    const QString& errors() const { return m_errors; }

private:
    // Waits a moment for the copy's output or its end; false once it has ended.
    bool wait();

    QString m_home;
    QString m_out;
    QProcess m_process;
    QString m_errors;
};
