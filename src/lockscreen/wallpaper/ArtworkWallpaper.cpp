#include "lockscreen/wallpaper/ArtworkWallpaper.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "platform/Clock.h"
#include "platform/ServiceRequests.h"
#include "platform/UserDefaults.h"
#include "platform/files/SafeFile.h"
#include "platform/session/ScreenLock.h"
#include "platform/workspace/WallpaperStore.h"
#include "platform/workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

// One run of apply(): what it shows and the pictures it has made so far.
struct ArtworkWallpaper::Run {
    quint64 generation = 0;
    QString artist;
    QString title;
    bool locked = false;
    bool backdrop = false;
    QImage cover;
    QImage coverBlurred;
    std::optional<QImage> old;
    QImage oldBlurred;
};

namespace {

const QString kDash = QStringLiteral(" \u2014 ");

// The system's default picture: put back when a cover was left up with
// nothing recorded; as a file name, it marks a picture the desktop cannot name.
const QString kDefaultPicture = QStringLiteral("/System/Library/CoreServices/DefaultDesktop.heic");
const QString kDefaultName = QStringLiteral("DefaultDesktop.heic");
// The re-check after the store is put back waits for the desktop to apply it.
constexpr double kRecheckDelay = 3.0;
// A store copy larger than this is not read back.
constexpr qint64 kMaxStoreCopy = 64 << 20;

QString lastComponent(const QString& path) { return QFileInfo(path).fileName(); }

// The picture size for a screen: its pixels, times `scale`.
QSize pixelsOf(const ScreenInfo& screen, double scale) {
    const double factor = screen.backingScale * scale;
    return QSize(std::max(1, int(std::lround(screen.frame.width() * factor))),
                 std::max(1, int(std::lround(screen.frame.height() * factor))));
}

}  // namespace

ArtworkWallpaper::ArtworkWallpaper(Services services) : m_services(std::move(services)) {
    m_displays = QObject::connect(&m_services.screens, &Screens::changed, [this] { displaysChanged(); });
}

ArtworkWallpaper::~ArtworkWallpaper() { QObject::disconnect(m_displays); }

bool ArtworkWallpaper::isOurs(const QUrl& picture) const {
    if (!picture.isLocalFile()) return false;
    // Only a picture inside the folder the covers are written to: a user's
    // picture elsewhere is the user's, whatever its path says.
    const QString root = QDir::cleanPath(folder()) + u'/';
    const QString path = QDir::cleanPath(picture.toLocalFile());
    if (path.startsWith(root)) return true;
    const QString canonicalRoot = QFileInfo(folder()).canonicalFilePath();
    const QString canonicalDir = QFileInfo(QFileInfo(path).path()).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonicalDir.isEmpty() &&
           (canonicalDir == canonicalRoot || canonicalDir.startsWith(canonicalRoot + u'/'));
}

bool ArtworkWallpaper::showingOurs() const {
    for (const auto& screen : numberedScreens()) {
        const auto picture = m_services.workspace.desktopImageURL(screen.displayID);
        if (picture && isOurs(*picture)) return true;
    }
    return false;
}

bool ArtworkWallpaper::currentIsUnreadable() const {
    const QList<ScreenInfo> screens = numberedScreens();
    if (screens.isEmpty()) return true;
    const auto picture = m_services.workspace.desktopImageURL(screens.first().displayID);
    return !picture || !picture->isLocalFile() || lastComponent(picture->toLocalFile()) == kDefaultName;
}

QString ArtworkWallpaper::storeCopyPath() const { return folder() + QStringLiteral("/wallpaper-store.plist"); }

void ArtworkWallpaper::rememberStore() {
    // A desktop that keeps no store has nothing to copy.
    if (!m_services.store) return;
    QString problem;
    const auto bytes = m_services.store->read(&problem);
    QFile::remove(storeCopyPath());
    if (!bytes || !SafeFile::replace(storeCopyPath(), *bytes, &problem)) {
        ScanLog::write(QStringLiteral("wallpaper: could not copy the store \u2014 ") + problem);
        return;
    }
    ScanLog::write(QStringLiteral("wallpaper: kept a copy of the wallpaper store"));
}

std::optional<QByteArray> ArtworkWallpaper::restoreStore() {
    const SafeFile::Read copy = SafeFile::read(storeCopyPath(), kMaxStoreCopy);
    if (copy.status == SafeFile::Read::Status::Missing) return std::nullopt;
    if (copy.status != SafeFile::Read::Status::Read) {
        ScanLog::write(QStringLiteral("wallpaper: could not put the store back \u2014 ") + copy.problem);
        return std::nullopt;
    }
    if (!putStoreBack(copy.bytes)) return std::nullopt;
    return copy.bytes;
}

bool ArtworkWallpaper::putStoreBack(const QByteArray& bytes) {
    QString problem;
    if (!m_services.store) {
        problem = QStringLiteral("this desktop keeps no wallpaper store");
    } else if (m_services.store->replace(bytes, &problem)) {
        m_services.store->restartAgent();
        ScanLog::write(QStringLiteral("wallpaper: restored the wallpaper store"));
        return true;
    }
    ScanLog::write(QStringLiteral("wallpaper: could not put the store back \u2014 ") + problem);
    return false;
}

void ArtworkWallpaper::rememberOriginal() {
    if (Settings::wallpaperOriginal.contains(m_services.defaults)) return;
    // A cover still up on a display that was away at the last restore has
    // that display's own picture on record: only a cover nothing records
    // falls back to the system default.
    const QVariantMap kept = originals();
    bool unrecorded = false;
    for (const auto& screen : numberedScreens()) {
        const auto picture = m_services.workspace.desktopImageURL(screen.displayID);
        if (picture && isOurs(*picture) && !kept.contains(QString::number(screen.displayID))) unrecorded = true;
    }
    if (unrecorded && !QFileInfo::exists(storeCopyPath())) {
        Settings::wallpaperOriginal.write(m_services.defaults, kDefaultPicture);
        ScanLog::write(QStringLiteral(
            "wallpaper: a cover was left up with no record of the original; will restore the macOS default"));
        return;
    }
    const QList<ScreenInfo> screens = numberedScreens();
    if (screens.isEmpty()) return;
    const quint32 first = screens.first().displayID;
    const auto picture = m_services.workspace.desktopImageURL(first);
    if (!picture || !picture->isLocalFile()) return;
    QString path = picture->toLocalFile();
    if (isOurs(*picture)) {
        if (!kept.contains(QString::number(first))) return;
        path = kept.value(QString::number(first)).toString();
    }
    Settings::wallpaperOriginal.write(m_services.defaults, path);
    ScanLog::write(QStringLiteral("wallpaper: remembered ") + lastComponent(path));
}

QVariantMap ArtworkWallpaper::originals() const {
    QVariantMap kept;
    const QVariantMap stored = Settings::wallpaperOriginals.read(m_services.defaults, {});
    // Only text to text counts; a dictionary of any other shape reads as empty.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString) return {};
        kept.insert(it.key(), it.value());
    }
    return kept;
}

void ArtworkWallpaper::rememberOriginals() {
    QVariantMap kept = originals();
    for (const auto& screen : numberedScreens()) {
        const QString number = QString::number(screen.displayID);
        if (kept.contains(number)) continue;
        const auto picture = m_services.workspace.desktopImageURL(screen.displayID);
        if (!picture || !picture->isLocalFile() || isOurs(*picture)) continue;
        const QString path = picture->toLocalFile();
        if (lastComponent(path) == kDefaultName) continue;
        kept.insert(number, path);
    }
    Settings::wallpaperOriginals.write(m_services.defaults, kept);
}

void ArtworkWallpaper::forgetOriginals() {
    QVariantMap kept = originals();
    for (const auto& screen : numberedScreens()) kept.remove(QString::number(screen.displayID));
    // A display away now may still show a cover: its own picture waits for it.
    if (kept.isEmpty())
        Settings::wallpaperOriginals.remove(m_services.defaults);
    else
        Settings::wallpaperOriginals.write(m_services.defaults, kept);
}

void ArtworkWallpaper::displaysChanged() {
    // While locked, or with the cover kept on the desktop, a returning
    // display is the cover's; the restore at the unlock serves it.
    if (m_services.lock.isLocked() || onDesktop()) return;
    const QVariantMap kept = originals();
    if (kept.isEmpty()) return;
    for (const auto& screen : numberedScreens()) {
        const QString number = QString::number(screen.displayID);
        const auto shown = m_services.workspace.desktopImageURL(screen.displayID);
        if (!kept.contains(number) || !shown || !isOurs(*shown)) continue;
        const QString path = kept.value(number).toString();
        m_services.workspace.setDesktopImageURL(QUrl::fromLocalFile(path), screen.displayID, {});
        ScanLog::write(QStringLiteral("wallpaper: restored ") + lastComponent(path));
    }
    forgetOriginals();
}

void ArtworkWallpaper::putBackOriginals(const QString& fallback) {
    const QVariantMap kept = originals();
    const Workspace::DesktopImageOptions fill{};
    for (const auto& screen : numberedScreens()) {
        // A screen the user has given a picture of their own keeps it.
        const auto shown = m_services.workspace.desktopImageURL(screen.displayID);
        if (!shown || !isOurs(*shown)) continue;
        const QString path = kept.value(QString::number(screen.displayID), fallback).toString();
        m_services.workspace.setDesktopImageURL(QUrl::fromLocalFile(path), screen.displayID, fill);
    }
}

void ArtworkWallpaper::restore() {
    UserDefaults& defaults = m_services.defaults;
    const bool ours = showingOurs();
    if (!Settings::wallpaperChanged.read(defaults, false) && !ours) return;
    Settings::wallpaperChanged.remove(defaults);
    if (!ours) {
        // The user chose pictures of their own meanwhile: the records are of
        // no more use, and putting any of them back would undo that choice.
        Settings::wallpaperOriginal.remove(defaults);
        forgetOriginals();
        QFile::remove(storeCopyPath());
        m_lastTrackID.reset();
        m_currentCover.reset();
        ScanLog::write(QStringLiteral("wallpaper: the desktop shows the user's own picture; nothing put back"));
        return;
    }
    if (!Settings::wallpaperOriginal.contains(defaults)) rememberOriginal();
    const std::optional<QByteArray> storeBack = restoreStore();
    const std::optional<QString> original = Settings::wallpaperOriginal.value(defaults);
    if (storeBack) {
        // The copy has served. Left on disk, a later restore (this program
        // ended before the check below) would put it back over whatever
        // the user has chosen since; the check keeps its bytes instead.
        QFile::remove(storeCopyPath());
        const QString path = original.value_or(kDefaultPicture);
        Settings::wallpaperOriginal.remove(defaults);
        m_lastTrackID.reset();
        m_currentCover.reset();
        // Never cancelled: it decides from what it finds then.
        m_services.clock.after(kRecheckDelay, [this, alive = std::weak_ptr(m_alive), path, bytes = *storeBack] {
            if (alive.lock()) recheck(path, bytes);
        });
        return;
    }
    // Nothing to put back: the cover stays up and the records stay.
    if (!original) return;
    putBackOriginals(*original);
    Settings::wallpaperOriginal.remove(defaults);
    forgetOriginals();
    QFile::remove(storeCopyPath());
    m_lastTrackID.reset();
    m_currentCover.reset();
    ScanLog::write(QStringLiteral("wallpaper: restored ") + lastComponent(*original));
}

void ArtworkWallpaper::recheck(const QString& path, const QByteArray& store) {
    if (!m_services.lock.isLocked() && !onDesktop() && showingOurs()) {
        // The restarted desktop brought a cover of ours back from the store.
        if (lastComponent(path) == kDefaultName) {
            putStoreBack(store);
            ScanLog::write(QStringLiteral("wallpaper: store brought a cover back; restored the store copy again"));
        } else {
            putBackOriginals(path);
            ScanLog::write(QStringLiteral("wallpaper: store brought a cover back; put each screen's own picture back"));
        }
    }
    forgetOriginals();
}

std::optional<bool> ArtworkWallpaper::screenSaverWillHideCover() const {
    if (!m_services.store) return std::nullopt;
    return m_services.store->screenSaverWillHideCover();
}

bool ArtworkWallpaper::isEnabled() const { return Settings::artworkWallpaper.read(m_services.defaults, true); }

void ArtworkWallpaper::setEnabled(bool on) {
    if (on == isEnabled()) return;
    if (on)
        rememberOriginal();
    else
        restore();
    Settings::artworkWallpaper.write(m_services.defaults, on);
    m_lastTrackID.reset();
}

bool ArtworkWallpaper::onDesktop() const { return Settings::artworkWallpaperDesktop.read(m_services.defaults, false); }

void ArtworkWallpaper::setOnDesktop(bool on) {
    if (on == onDesktop()) return;
    Settings::artworkWallpaperDesktop.write(m_services.defaults, on);
    m_lastTrackID.reset();
    if (!on && !m_services.lock.isLocked()) restore();
}

QString ArtworkWallpaper::pictureKey(const QString& trackID, const WallpaperPicture::Wash& wash,
                                     const QList<ScreenInfo>& screens) {
    QList<quint32> displays;
    for (const auto& screen : screens)
        if (screen.isNumbered) displays.append(screen.displayID);
    std::sort(displays.begin(), displays.end());
    QStringList numbers;
    for (quint32 display : displays) numbers.append(QString::number(display));
    const QString look =
        wash.on() ? QStringLiteral("-wash-") + LockScreenStyles::id(wash.style) : QStringLiteral("-cover");
    return trackID + look + u'@' + numbers.join(u',');
}

void ArtworkWallpaper::describe(QJsonObject& line) const {
    const UserDefaults& defaults = m_services.defaults;
    const std::optional<QString> original = Settings::wallpaperOriginal.value(defaults);
    QJsonObject originalsShown;
    const QVariantMap kept = originals();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        originalsShown[it.key()] = ServiceRequests::shownPath(it.value().toString());
    const std::optional<bool> screenSaver = screenSaverWillHideCover();
    line["wallpaper"] = QJsonObject{
        {"lastKey", m_lastTrackID ? QJsonValue(*m_lastTrackID) : QJsonValue()},
        {"musicOnLock", m_musicOnLock},
        {"wallpaperChanged", Settings::wallpaperChanged.read(defaults, false)},
        {"wallpaperOriginal", original ? QJsonValue(ServiceRequests::shownPath(*original)) : QJsonValue()},
        {"wallpaperOriginals", originalsShown},
        {"storeCopy", QFileInfo::exists(storeCopyPath())},
        {"screenSaverWillHideCover", screenSaver ? QJsonValue(*screenSaver) : QJsonValue()},
    };
}

QList<ScreenInfo> ArtworkWallpaper::numberedScreens() const {
    QList<ScreenInfo> screens;
    for (const auto& screen : m_services.screens.all())
        if (screen.isNumbered) screens.append(screen);
    return screens;
}

QString ArtworkWallpaper::folder() const {
    return m_services.folder.isEmpty() ? WallpaperPicture::folder() : m_services.folder;
}

void ArtworkWallpaper::apply(const NowPlaying& track, bool locked) {
    if (!isEnabled()) return;
    if (!((locked && m_musicOnLock) || onDesktop())) return;
    // A desktop whose pictures cannot be set has said so once itself.
    if (!m_services.workspace.canSetDesktopImages()) return;
    if (!track.artworkURL) {
        ScanLog::write(QStringLiteral("wallpaper: no cover yet for ") + track.artist + kDash + track.title);
        return;
    }
    const bool lockedNow = locked || m_services.lock.isLocked();
    const WallpaperPicture::Wash wash{lockedNow, LockScreenBackdrop::isEnabled(m_services.defaults),
                                      LockScreenStyles::current(m_services.defaults)};
    const QString key = pictureKey(track.trackID, wash, m_services.screens.all());
    if (m_lastTrackID == key) {
        ScanLog::write(QStringLiteral("wallpaper: already showing ") + track.artist + kDash + track.title);
        return;
    }
    if (!showingOurs()) {
        // A new series. A store copy left from an earlier one is older than
        // what the user shows now: a fresh copy replaces it, or it goes.
        if (currentIsUnreadable() || (m_services.store && m_services.store->keepsMoreThanPictures()))
            rememberStore();
        else
            QFile::remove(storeCopyPath());
    }
    m_lastTrackID = key;
    rememberOriginal();
    rememberOriginals();
    auto run = std::make_shared<Run>();
    run->generation = ++m_generation;
    run->artist = track.artist;
    run->title = track.title;
    run->locked = wash.locked;
    run->backdrop = wash.backdrop;
    WallpaperPicture::load(m_services.fetch, m_services.clock, *track.artworkURL,
                           [this, alive = std::weak_ptr(m_alive), run](std::optional<QImage> cover) {
                               if (alive.lock()) downloaded(run, std::move(cover));
                           });
}

bool ArtworkWallpaper::isCurrent(const Run& run) const { return run.generation == m_generation; }

// A run overtaken by a newer one stops here and leaves the key to it; a run
// whose screen was unlocked (the cover not kept on the desktop) forgets its
// key, so the next lock shows the cover again.
bool ArtworkWallpaper::lockHolds(const Run& run) {
    if (!isCurrent(run)) return false;
    if (!m_services.lock.isLocked() && !onDesktop()) {
        m_lastTrackID.reset();
        return false;
    }
    return true;
}

void ArtworkWallpaper::downloaded(const std::shared_ptr<Run>& run, std::optional<QImage> cover) {
    // A cover that did not come keeps its key: the same track is not tried again.
    if (!cover || !lockHolds(*run)) return;
    if (numberedScreens().isEmpty()) return;
    Settings::wallpaperChanged.write(m_services.defaults, true);
    run->cover = std::move(*cover);
    if (!m_currentCover) return finalPicture(run);
    run->old = m_currentCover;
    // The two blurs every step reuses, made once.
    Clock& clock = m_services.clock;
    clock.inBackground([&clock, alive = std::weak_ptr(m_alive), this, run, cover = run->cover, old = *run->old] {
        QImage coverBlurred = WallpaperPicture::blur(cover, WallpaperPicture::kStepRadius).value_or(QImage());
        QImage oldBlurred = WallpaperPicture::blur(old, WallpaperPicture::kStepRadius).value_or(QImage());
        clock.onMain([alive, this, run, coverBlurred = std::move(coverBlurred), oldBlurred = std::move(oldBlurred)] {
            if (!alive.lock()) return;
            run->coverBlurred = coverBlurred;
            run->oldBlurred = oldBlurred;
            crossFadeStep(run, 1);
        });
    });
}

void ArtworkWallpaper::composeAll(
    const std::shared_ptr<Run>& run, double t, bool final,
    std::function<void(const QList<ScreenInfo>&, const QList<std::optional<QByteArray>>&)> then) {
    const QList<ScreenInfo> screens = numberedScreens();
    // The style is read for every picture, so a change shows at the next step.
    const WallpaperPicture::Wash wash{run->locked, run->backdrop, LockScreenStyles::current(m_services.defaults)};
    QList<WallpaperPicture::Inputs> inputs;
    for (const auto& screen : screens) {
        WallpaperPicture::Inputs in;
        in.cover = run->cover;
        in.size = pixelsOf(screen, final ? 1.0 : WallpaperPicture::kStepScale);
        in.t = t;
        in.wash = wash;
        if (final) {
            in.radius = WallpaperPicture::kFinalRadius;
        } else {
            in.radius = WallpaperPicture::kStepRadius;
            if (!run->coverBlurred.isNull()) in.coverBlurred = run->coverBlurred;
            in.old = run->old;
            if (!run->oldBlurred.isNull()) in.oldBlurred = run->oldBlurred;
        }
        inputs.append(std::move(in));
    }
    Clock& clock = m_services.clock;
    clock.inBackground([&clock, alive = std::weak_ptr(m_alive), screens, inputs = std::move(inputs),
                        then = std::move(then)]() mutable {
        // The cover's blur depends on the cover and the radius alone, not
        // on the screen: one blur serves every screen's picture.
        std::optional<QImage> blurred;
        QList<std::optional<QByteArray>> pictures;
        for (auto& in : inputs) {
            if (!in.coverBlurred) {
                if (!blurred) blurred = WallpaperPicture::blur(in.cover, in.radius);
                in.coverBlurred = blurred;
            }
            const std::optional<QImage> picture = WallpaperPicture::compose(in);
            pictures.append(picture ? WallpaperPicture::encode(*picture) : std::nullopt);
        }
        clock.onMain([alive, screens, pictures = std::move(pictures), then] {
            if (alive.lock()) then(screens, pictures);
        });
    });
}

int ArtworkWallpaper::setPictures(const QList<ScreenInfo>& screens, const QList<std::optional<QByteArray>>& pictures,
                                  QString* unwritten) {
    int served = 0;
    const QString into = folder();
    for (qsizetype i = 0; i < screens.size() && i < pictures.size(); ++i) {
        if (!pictures[i]) continue;
        // Every picture sweeps the folder: a run stopped mid-fade (an unlock,
        // a newer cover) leaves no more than the pictures kept.
        QString problem;
        const std::optional<QUrl> file = WallpaperPicture::write(into, *pictures[i], ++m_frame, true, &problem);
        if (!file) {
            // Never pointed at a picture that is not there: the screen keeps its own.
            if (unwritten) *unwritten = problem;
            continue;
        }
        // A picture the desktop refuses still counts: the screen was served.
        m_services.workspace.setDesktopImageURL(*file, screens[i].displayID, Workspace::DesktopImageOptions{});
        ++served;
    }
    return served;
}

void ArtworkWallpaper::crossFadeStep(const std::shared_ptr<Run>& run, int step) {
    if (!lockHolds(*run)) return;
    const double t = double(step) / (WallpaperPicture::kSteps + 1);
    composeAll(run, t, false, [this, run, step](const QList<ScreenInfo>& screens, const auto& pictures) {
        if (!isCurrent(*run)) return;
        const int served = setPictures(screens, pictures);
        if (served == 0 || step >= WallpaperPicture::kSteps) return finalPicture(run);
        m_services.clock.after(WallpaperPicture::kStepPause, [this, alive = std::weak_ptr(m_alive), run, step] {
            if (alive.lock()) crossFadeStep(run, step + 1);
        });
    });
}

void ArtworkWallpaper::finalPicture(const std::shared_ptr<Run>& run) {
    if (!lockHolds(*run)) return;
    composeAll(run, 1, true, [this, run](const QList<ScreenInfo>& screens, const auto& pictures) {
        if (!isCurrent(*run)) return;
        QString unwritten;
        if (setPictures(screens, pictures, &unwritten) == 0 && !unwritten.isEmpty()) {
            // Nothing changed on the screens; the next call for the cover tries again.
            m_lastTrackID.reset();
            ScanLog::write(QStringLiteral("wallpaper: could not write the picture (%1); not set to ").arg(unwritten) +
                           run->artist + kDash + run->title);
            return;
        }
        m_currentCover = run->cover;
        ScanLog::write(QStringLiteral("wallpaper: set to ") + run->artist + kDash + run->title);
    });
}
