#pragma once

#include <QObject>

// Whether this machine has a usable path to the network. After start() the
// current state arrives as one update, then one update for every change of
// path, also when the verdict stays the same (a move from Wi-Fi to Ethernet).
// Updates may be emitted on any thread; receivers hop to their own.
class NetworkPath : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the machine offers no way to watch the network; then start()
    // delivers nothing and no update ever comes.
    virtual bool isAvailable() const = 0;
    // Begins delivering updates. Returns at once.
    virtual void start() = 0;

signals:
    void pathUpdated(bool satisfied);
};
