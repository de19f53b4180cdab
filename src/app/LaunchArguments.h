#pragma once

#include <QString>
#include <QStringList>

// What the program was started with. The desktop opens a halvane:// link by
// starting the program with it (`Exec=brimvale %u`), and its entry's "Quit
// Halvane" starts it with --quit. Anything else on the command line (Qt's own
// options among them) is left alone. The command line comes from outside, so
// what is kept is bounded: at most kMaxURLs links, each no longer than a
// line the URL socket takes, and none holding a control character.
struct LaunchArguments {
    static constexpr int kMaxURLs = 16;

    QStringList urls;  // in the order given
    bool quit = false;

    // `arguments` without the program's own name.
    static LaunchArguments parse(const QStringList& arguments);
    // What a copy that is not the one running hands over to that one: the
    // links, then the request to quit.
    QStringList requests() const;
    bool isEmpty() const { return urls.isEmpty() && !quit; }
};
