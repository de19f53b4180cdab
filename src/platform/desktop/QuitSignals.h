#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The signals that ask a program to end (SIGTERM when the session ends or
// the machine shuts down, SIGINT for Ctrl+C, SIGHUP when its terminal goes),
// turned into a call on the main thread, so the program ends through its own
// quit path. The handler only writes the signal's number into a pipe, which
// the main thread reads. The same signal again while the first is handled
// ends the process as that signal would by default, so a quit path that
// hangs can still be stopped; another of them (the session's end sends
// SIGHUP beside SIGTERM) is let pass. One instance at a time; the dispositions it found
// are put back when it goes. Main thread.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int signal)>;

    explicit QuitSignals(Handler handler, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the pipe or a handler could not be had (another instance
    // holds them); the signals then act as they did.
    bool isInstalled() const { return m_installed; }

    // "SIGTERM", "SIGINT", "SIGHUP"; the number for any other.
    static QString name(int signal);

private:
    void readPipe();

    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};
