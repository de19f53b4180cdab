#include "platform/desktop/ProcessRelauncher.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool makePipe(int fds[2]) {
#if defined(__linux__)
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// The highest descriptor number worth closing when close_range is missing.
int descriptorLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65536;
    return int(std::min<rlim_t>(limit.rlim_cur, 65536));
}

// Closes every descriptor from `first` up.
void closeFrom(int first, int limit) {
#if defined(__linux__)
    if (::close_range(unsigned(first), ~0U, 0) == 0) return;
#endif
    for (int fd = first; fd < limit; ++fd) ::close(fd);
}

// Runs in the forked waiter: only async-signal-safe calls from here on, since
// the parent has other threads whose locks may be frozen mid-way in our copy.
[[noreturn]] void waitThenExec(int readEnd, int limit, const char* path, char* const argv[], char* const envp[]) {
    // Keep nothing of the old process but the standard streams and the pipe:
    // its files, locks and sockets must not live on in the new copy.
    if (readEnd != 3) {
        if (::dup2(readEnd, 3) < 0) _exit(1);
        readEnd = 3;
    }
    closeFrom(4, limit);

    // The program starts with a clean signal state, not the watchdog thread's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGPIPE, &dfl, nullptr);
    sigaction(SIGCHLD, &dfl, nullptr);

    char byte;
    for (;;) {
        const ssize_t n = ::read(readEnd, &byte, 1);
        if (n == 0) break;                   // every write end is closed: the old process is gone
        if (n < 0 && errno != EINTR) break;  // cannot wait any longer; start rather than never
    }
    ::close(readEnd);
    ::execve(path, argv, envp);
    _exit(127);
}

}  // namespace

const QStringList ProcessRelauncher::kScenarioVariables = {QStringLiteral("BRIMVALE_SCENARIO"),
                                                           QStringLiteral("BRIMVALE_CLOCK")};

ProcessRelauncher::ProcessRelauncher()
    : ProcessRelauncher(QCoreApplication::applicationFilePath(), {}, kScenarioVariables) {}

ProcessRelauncher::ProcessRelauncher(QString program, QStringList arguments, QStringList dropped)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_dropped(std::move(dropped)) {}

bool ProcessRelauncher::relaunchAfterExit() {
    if (m_program.isEmpty()) return false;

    // Everything the waiter needs is made before the fork.
    const QByteArray path = QFile::encodeName(m_program);
    std::vector<QByteArray> storage{path};
    for (const QString& argument : m_arguments) storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage) argv.push_back(item.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> names;
    for (const QString& name : m_dropped) names.push_back(name.toLocal8Bit() + '=');
    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        const bool drop = std::any_of(names.begin(), names.end(), [entry](const QByteArray& name) {
            return qstrncmp(*entry, name.constData(), name.size()) == 0;
        });
        if (!drop) envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    const int limit = descriptorLimit();
    int fds[2];
    if (!makePipe(fds)) return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[1]);  // the waiter must not hold the end it waits on
        ::setsid();       // out of our session, so it outlives a closing terminal
        // A second fork leaves the waiter with no parent of ours to reap it.
        const pid_t waiter = ::fork();
        if (waiter != 0) _exit(waiter < 0 ? 1 : 0);
        waitThenExec(fds[0], limit, path.constData(), argv.data(), envp.data());
    }

    ::close(fds[0]);
    // fds[1] stays open on purpose until this process ends: its closing is
    // the waiter's signal to start the program. It is kept even when the
    // outcome below is unclear, so a waiter never starts beside us.
    int status = 0;
    pid_t reaped;
    do {
        reaped = ::waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) return errno == ECHILD;  // reaped elsewhere: it did fork
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
