#pragma once

#include "platform/workspace/WallpaperStore.h"

typedef struct _GSettings GSettings;

// GNOME's record of its picture: the keys "picture-uri", "picture-uri-dark"
// and "picture-options" of "org.gnome.desktop.background", kept as a JSON
// object of the keys the user has set (a key left at its default is left
// out, and goes back to its default). A replace writes the three keys
// together, or none of them when one cannot take its value; nothing
// restarts, as GNOME shows a change at once. Without the schema there is no
// store to read or replace. The screen saver's delay is the session's
// "idle-delay" (org.gnome.desktop.session).
class GnomeWallpaperStore final : public WallpaperStore {
public:
    GnomeWallpaperStore();
    ~GnomeWallpaperStore() override;
    GnomeWallpaperStore(const GnomeWallpaperStore&) = delete;
    GnomeWallpaperStore& operator=(const GnomeWallpaperStore&) = delete;

    std::optional<QByteArray> read(QString* problem) const override;
    bool replace(const QByteArray& bytes, QString* problem) override;
    void restartAgent() override {}
    // Whether the session goes idle, blanking the lock screen, at all: no
    // value without the session's schema.
    std::optional<bool> screenSaverWillHideCover() const override;
    // "picture-options" (zoom, spanned, …) is the user's as much as the picture.
    bool keepsMoreThanPictures() const override { return true; }

private:
    GSettings* background() const;
    GSettings* session() const;

    mutable GSettings* m_background = nullptr;
    mutable bool m_lookedForBackground = false;
    mutable GSettings* m_session = nullptr;
    mutable bool m_lookedForSession = false;
};
