#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

#include "lockscreen/wallpaper/WallpaperPicture.h"
#include "model/media/NowPlaying.h"
#include "platform/screens/Screens.h"

class Clock;
class ScreenLock;
class UserDefaults;
class WallpaperStore;
class Workspace;

// The cover as the desktop picture of every screen, and the return of the
// user's own pictures. While the screen is locked the lock screen shows the
// desktop picture, so the cover becomes its background; on request it also
// stays on the unlocked desktop. A new cover does not replace the old one at
// once: twelve small cross-fade pictures lead from the cover shown before to
// the new one, then a full-size final picture is set. While the lock-screen
// backdrop draws its own style above the lock screen, the picture is only a
// wash that suits the style.
//
// The application makes one and hands it to whoever follows the lock and the
// settings. Its state, the desktop's pictures and the log are the main
// thread's; the pictures are composed and encoded in background tasks.
class ArtworkWallpaper {
public:
    struct Services {
        UserDefaults& defaults;
        const ScreenLock& lock;
        Clock& clock;
        const Screens& screens;
        Workspace& workspace;
        // Downloads a cover; empty: no cover is ever downloaded.
        WallpaperPicture::Fetch fetch;
        // Where the pictures are written; ~/Library/Caches/Brimvale when empty.
        // A picture inside it is one of ours.
        QString folder;
        // The desktop's own record of its pictures; none where it keeps none.
        WallpaperStore* store = nullptr;
    };

    explicit ArtworkWallpaper(Services services);
    ~ArtworkWallpaper();
    ArtworkWallpaper(const ArtworkWallpaper&) = delete;
    ArtworkWallpaper& operator=(const ArtworkWallpaper&) = delete;

    // Puts the user's own desktop pictures back when the program changed them
    // or a cover of ours is still up, then forgets the records: each screen's
    // own picture, else the first screen's, else the store copy. A screen the
    // user has given a picture of their own since keeps it; a display that
    // is away keeps its record and gets its picture back when it returns.
    // The store copy goes once it has been put back; a check 3 s later puts
    // the pictures back once more when the desktop brought a cover back from
    // the store.
    void restore();

    // Whether the screen saver would start on the lock screen and hide the
    // cover; no value when the desktop does not say.
    std::optional<bool> screenSaverWillHideCover() const;

    // The setting "artworkWallpaper" (true when missing): whether the cover
    // becomes the wallpaper. Setting a new value first records the user's
    // picture (on) or puts the user's pictures back (off), then stores it and
    // forgets the last picture started; setting the current value does nothing.
    bool isEnabled() const;
    void setEnabled(bool on);

    // The setting "artworkWallpaperDesktop" (false when missing): keep the cover
    // as the desktop picture while unlocked. Setting a new value stores it and
    // forgets the last picture started; turning it off while unlocked also
    // puts the user's pictures back.
    bool onDesktop() const;
    void setOnDesktop(bool on);

    // Whether music was playing when the screen last locked (set by whoever
    // follows the lock). True until the first lock is seen, so a call for a
    // locked screen before then passes the music test.
    bool musicOnLock() const { return m_musicOnLock; }
    void setMusicOnLock(bool playing) { m_musicOnLock = playing; }

    // Sets the track's cover as every screen's desktop picture, when the
    // feature is on, this desktop's pictures can be set, and either `locked`
    // with music playing at the lock or the cover stays on the desktop;
    // otherwise changes nothing. Returns at once: the download, the
    // cross-fade and the final picture follow on the clock. A newer run
    // stops an older one at its next check.
    void apply(const NowPlaying& track, bool locked);

    // The picture key of the last run started: what it would put on the
    // screens, so a repeat is skipped.
    const std::optional<QString>& lastTrackID() const { return m_lastTrackID; }
    // The sharp cover of the last finished final picture.
    const std::optional<QImage>& currentCover() const { return m_currentCover; }
    // How many picture files have been named.
    int frame() const { return m_frame; }

    // The track's identifier, "-wash-" and the style's raw value in wash
    // mode or "-cover" otherwise, "@", and the numbered displays in
    // ascending order joined by ",".
    static QString pictureKey(const QString& trackID, const WallpaperPicture::Wash& wash,
                              const QList<ScreenInfo>& screens);

    // Its part of a scenario's state line: "wallpaper" {"lastKey" (null when
    // none), "musicOnLock", the records "wallpaperChanged",
    // "wallpaperOriginal" (null when none) and "wallpaperOriginals"
    // {display: path}, "storeCopy" (whether the store copy exists) and
    // "screenSaverWillHideCover" (null when the desktop does not say)}; paths
    // with the home folder as "~" and a UUID as "UUID".
    void describe(QJsonObject& line) const;

private:
    struct Run;
    bool isOurs(const QUrl& picture) const;
    bool showingOurs() const;
    bool currentIsUnreadable() const;
    QString storeCopyPath() const;
    void rememberStore();
    // Puts the store copy back; its bytes when the desktop took them.
    std::optional<QByteArray> restoreStore();
    bool putStoreBack(const QByteArray& bytes);
    void rememberOriginal();
    void rememberOriginals();
    QVariantMap originals() const;
    // Drops the records of the displays connected now, keeping those of
    // displays that are away.
    void forgetOriginals();
    // A display that comes back to an unlocked desktop with a cover of ours
    // still up gets its own recorded picture back.
    void displaysChanged();
    void putBackOriginals(const QString& fallback);
    void recheck(const QString& path, const QByteArray& store);
    void downloaded(const std::shared_ptr<Run>& run, std::optional<QImage> cover);
    bool isCurrent(const Run& run) const;
    bool lockHolds(const Run& run);
    void crossFadeStep(const std::shared_ptr<Run>& run, int step);
    void finalPicture(const std::shared_ptr<Run>& run);
    // Composes one picture per screen in a background task; `then` gets the
    // encoded pictures on the main thread, unless this object is gone.
    void composeAll(const std::shared_ptr<Run>& run, double t, bool final,
                    std::function<void(const QList<ScreenInfo>&, const QList<std::optional<QByteArray>>&)> then);
    // Writes and sets each screen's picture; how many screens were served.
    // A picture that could not be written serves none, its reason in `unwritten`.
    int setPictures(const QList<ScreenInfo>& screens, const QList<std::optional<QByteArray>>& pictures,
                    QString* unwritten = nullptr);
    QList<ScreenInfo> numberedScreens() const;
    QString folder() const;

    Services m_services;
    bool m_musicOnLock = true;
    std::optional<QString> m_lastTrackID;
    std::optional<QImage> m_currentCover;
    int m_frame = 0;
    // Each run started takes the next number; a run whose number is no
    // longer the last stops at its next check.
    quint64 m_generation = 0;
    // Tasks in flight hold it weakly: once this object is gone they do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QMetaObject::Connection m_displays;
};
