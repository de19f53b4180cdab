// The desktop a locked session needs, for benchmarks/lock-cost.sh: a private
// bus (session and system alike), logind's stand-in with one unlocked
// session, and a player playing a long track with a cover, all from the
// tests' own stand-ins. It prints the bus's address on its first line, then
// takes one word a line on its standard input: "lock", "unlock" or "quit";
// each change is answered "ok" once sent.
#include "support/DbusSession.h"
#include "support/TestLockService.h"
#include "support/TestMprisPlayer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString cover = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // No service is started on demand: the bus looks in an empty folder.
    QTemporaryDir services;
    DbusSession bus(services.path());
    if (!bus.isRunning()) {
        std::fprintf(stderr, "lock stand-in: %s\n", qPrintable(bus.error()));
        return 1;
    }
    TestLockService logind(bus.address(), TestLockService::Kind::logind, false);
    TestMprisPlayer player(bus.address(), QStringLiteral("spotify"));
    if (!logind.isRegistered() || !player.isRegistered()) {
        std::fprintf(stderr, "lock stand-in: the services could not take their names\n");
        return 1;
    }
    player.publish({QStringLiteral("/com/spotify/track/2xEveningDriveNightMix01"),
                    QStringLiteral("Evening Drive Through the Long Coastal Highway (Extended Night Mix)"),
                    {QStringLiteral("The Harbour Lights")},
                    QStringLiteral("Coastlines"),
                    3600'000'000,
                    cover.isEmpty() ? QString() : QUrl::fromLocalFile(cover).toString(),
                    {}},
                   QStringLiteral("Playing"), 40'000'000);
    std::printf("%s\n", qPrintable(bus.address()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) return app.quit();
        pending.append(chunk, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string word = pending.substr(0, end);
            if (word == "quit") return app.quit();
            if (word != "lock" && word != "unlock") continue;
            logind.setLocked(word == "lock");
            std::printf("ok\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
