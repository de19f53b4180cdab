#pragma once

#include "base/EnumText.h"
#include "model/IslandModel.h"
#include "model/calendar/AgendaEvent.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/CoverFlip.h"
#include "model/media/NowPlaying.h"
#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <utility>

class Accessibility;
class UserDefaults;

// The settings sections that show a preview, each with a short loop of its own.
enum class PreviewScene { general, faceID, music, lockScreen, calendar, widgets };

template <>
struct EnumTexts<PreviewScene> {
    using S = PreviewScene;
    static constexpr std::array names{std::pair{S::general, "general"},   std::pair{S::faceID, "faceID"},
                                      std::pair{S::music, "music"},       std::pair{S::lockScreen, "lockScreen"},
                                      std::pair{S::calendar, "calendar"}, std::pair{S::widgets, "widgets"}};
};

// Plays one section's preview: a short scripted loop on an island model and a
// cover change of its own, so the user sees the section's features at work
// without waiting for real events and without touching the live island or
// the stored settings. Paused (showing the step applied last) until its stage
// comes on screen; while playing it takes one step every 1.6 s, unless the
// system asks for reduced motion. Main thread only.
class PreviewDirector : public QObject {
    Q_OBJECT
public:
    // The two sample covers, each a square of one colour.
    enum class Swatch { first, second };

    struct Services {
        Clock& clock;
        UserDefaults& defaults;  // read, never written
        const Accessibility& accessibility;
        // The island's cover change, whose style the lock-screen loop turns in.
        const CoverFlip& sharedFlip;
        // Where the sample covers are kept (cacheFolder() in the program).
        QString cacheFolder;
    };

    // Shows step 0 of the scene at once, unlocked and unhovered.
    PreviewDirector(PreviewScene scene, const Services& services, QObject* parent = nullptr);
    ~PreviewDirector() override;

    PreviewScene scene() const { return m_scene; }
    IslandModel& model() { return m_model; }
    const IslandModel& model() const { return m_model; }
    CoverFlip& flip() { return m_flip; }
    const CoverFlip& flip() const { return m_flip; }
    // The sample cover the lock-screen loop shows now; none before its first
    // swap or when the file could not be made.
    const std::optional<QUrl>& cover() const { return m_cover; }
    // The script step applied last.
    int step() const { return m_step; }
    int stepCount() const;
    bool isPlaying() const { return m_timer.isValid(); }

    // Plays on from the next step; does nothing while playing or while motion is reduced.
    void start();
    // Pauses on the step shown.
    void stop();
    // One tick: the next step, after the last the first again.
    void advance();

    // The samples, made once per process on first use (the clock of that
    // first use anchors the track and the meeting) and shared by every director.
    static const NowPlaying& track(const Clock& clock);
    static const Lyrics& lyrics();
    static const AgendaEvent& meeting(const Clock& clock);

    // ~/Library/Caches/Brimvale
    static QString cacheFolder();
    // The sample cover's PNG in `folder`, drawn and written the first time;
    // none when it cannot be written. A file already there is used as it is.
    static std::optional<QUrl> swatch(Swatch swatch, const QString& folder);

signals:
    void coverChanged();

private:
    friend struct PreviewScripts;
    void apply(int step);
    void openMusicCard(IslandModel& model);
    void swapCover(Swatch to);

    Clock& m_clock;
    UserDefaults& m_defaults;
    const Accessibility& m_accessibility;
    const CoverFlip& m_sharedFlip;
    QString m_cacheFolder;
    PreviewScene m_scene;
    IslandModel m_model;
    CoverFlip m_flip;
    std::optional<QUrl> m_cover;
    TimerHandle m_timer;
    int m_step = 0;
};
