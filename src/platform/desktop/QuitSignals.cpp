#include "platform/desktop/QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// Shared with the handler, which may run on any thread at any moment: only
// plain values it can read and write safely.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
struct sigaction g_previous[kSignals.size()];

void onQuitSignal(int signal) {
    // Only async-signal-safe calls here: write, signal, raise.
    const int saved = errno;
    if (g_received == signal) {
        // The same signal again (a second Ctrl+C) while the quit path runs,
        // or hangs: end as the signal would by default, once this handler
        // returns and unblocks it.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    } else if (!g_received) {
        g_received = signal;
        const char number = char(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    }
    // Another of them meanwhile (the session's end sends SIGTERM and SIGHUP
    // together) changes nothing: the quit path is already under way.
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_received = 0;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readPipe(); });
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume; the main thread reads the pipe in its own time.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
}

QuitSignals::~QuitSignals() {
    if (!m_installed) return;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::readPipe() {
    char numbers[16];
    const ssize_t n = ::read(g_pipe[0], numbers, sizeof numbers);
    for (ssize_t i = 0; i < n; ++i)
        if (m_handler) m_handler(numbers[i]);
}

QString QuitSignals::name(int signal) {
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QString::number(signal);
    }
}
