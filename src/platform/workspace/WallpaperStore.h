#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The desktop's own record of its pictures, for pictures it cannot name as a
// file of their own. The program keeps a byte copy before it puts covers up
// and puts that copy back afterwards. A desktop without such a record has no
// store at all (the program is handed none).
class WallpaperStore {
public:
    virtual ~WallpaperStore() = default;

    // The whole store; no value, with the reason in `problem`, when it
    // cannot be read.
    virtual std::optional<QByteArray> read(QString* problem) const = 0;
    // Replaces the store with `bytes` at once: when it cannot, the store
    // stays as it was and `problem` says why.
    virtual bool replace(const QByteArray& bytes, QString* problem) = 0;
    // Lets the desktop apply the store again; a failure is not reported.
    virtual void restartAgent() = 0;
    // Whether the screen saver would start on the lock screen and hide the
    // cover; no value when the desktop does not say.
    virtual std::optional<bool> screenSaverWillHideCover() const = 0;
    // Whether the store holds more than the picture files the desktop names
    // (how a picture meets the screen, say): then a copy is kept before every
    // series of covers, not only when a picture cannot be named, so the
    // user's own way of showing it comes back too.
    virtual bool keepsMoreThanPictures() const { return false; }
};
