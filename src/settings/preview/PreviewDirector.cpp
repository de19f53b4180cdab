#include "settings/preview/PreviewDirector.h"

#include "base/SettingsKeys.h"
#include "model/IslandPhase.h"
#include "model/widgets/LevelHUD.h"
#include "platform/files/SafeFile.h"
#include "platform/input/Accessibility.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include <functional>
#include <limits>

namespace {

constexpr double kTick = 1.6;
constexpr int kSwatchSide = 160;

using Step = std::function<void(IslandModel&, PreviewDirector&)>;

LevelHUD level(LevelHUD::Kind kind, float value) { return LevelHUD{kind, value, false, std::nullopt}; }

}  // namespace

// The scripts: what each step sets; a step leaves every other field as the
// steps before it (or the director's creation) left it.
struct PreviewScripts {
    static const QList<Step>& of(PreviewScene scene) {
        static const QList<Step> general{
            [](IslandModel& m, PreviewDirector&) {
                m.setNowPlaying(std::nullopt);
                m.setIsHovered(false);
            },
            [](IslandModel& m, PreviewDirector&) {
                m.setNowPlaying(PreviewDirector::track(m.clock()));
                m.setIsHovered(false);
            },
            // Hides the lyrics of this model only: a preview model stores nothing.
            [](IslandModel& m, PreviewDirector&) {
                m.setNowPlaying(PreviewDirector::track(m.clock()));
                m.setIsHovered(true);
                m.setShowsLyrics(false);
            },
            [](IslandModel& m, PreviewDirector&) {
                m.setNowPlaying(PreviewDirector::track(m.clock()));
                m.setIsHovered(false);
            },
        };
        static const QList<Step> faceID{
            [](IslandModel& m, PreviewDirector&) { m.setPhase(IslandPhase::idle()); },
            [](IslandModel& m, PreviewDirector&) {
                m.setPhase(IslandPhase::scanning(QStringLiteral("Looking for you"), QStringLiteral("Hold still")));
            },
            [](IslandModel& m, PreviewDirector&) {
                m.setPhase(
                    IslandPhase::scanning(QStringLiteral("Blink to continue"), QStringLiteral("Face recognized")));
            },
            [](IslandModel& m, PreviewDirector&) { m.setPhase(IslandPhase::recognized(QStringLiteral("Hi there"))); },
            // The greeting stays for a second tick.
            [](IslandModel& m, PreviewDirector&) { m.setPhase(IslandPhase::recognized(QStringLiteral("Hi there"))); },
        };
        static const QList<Step> music{
            [](IslandModel& m, PreviewDirector&) {
                m.setNowPlaying(PreviewDirector::track(m.clock()));
                m.setIsHovered(false);
            },
            [](IslandModel& m, PreviewDirector& d) { d.openMusicCard(m); },
            [](IslandModel&, PreviewDirector&) {},
            [](IslandModel&, PreviewDirector&) {},
        };
        static const QList<Step> lockScreen{
            [](IslandModel&, PreviewDirector& d) { d.swapCover(PreviewDirector::Swatch::second); },
            [](IslandModel&, PreviewDirector&) {},
            [](IslandModel&, PreviewDirector& d) { d.swapCover(PreviewDirector::Swatch::first); },
            [](IslandModel&, PreviewDirector&) {},
        };
        static const QList<Step> calendar{
            [](IslandModel& m, PreviewDirector&) {
                m.setEventPopup(std::nullopt);
                m.setNowPlaying(PreviewDirector::track(m.clock()));
            },
            [](IslandModel& m, PreviewDirector&) {
                const AgendaEvent& meeting = PreviewDirector::meeting(m.clock());
                m.setAgenda({meeting});
                m.setEventPopup(meeting.id);
            },
            [](IslandModel&, PreviewDirector&) {},
            [](IslandModel&, PreviewDirector&) {},
            // The agenda keeps the meeting.
            [](IslandModel& m, PreviewDirector&) { m.setEventPopup(std::nullopt); },
        };
        static const QList<Step> widgets{
            [](IslandModel& m, PreviewDirector&) {
                m.setLevel(std::nullopt);
                m.setNowPlaying(PreviewDirector::track(m.clock()));
            },
            [](IslandModel& m, PreviewDirector&) { m.setLevel(level(LevelHUD::Kind::volume, 0.35F)); },
            [](IslandModel& m, PreviewDirector&) { m.setLevel(level(LevelHUD::Kind::volume, 0.7F)); },
            [](IslandModel& m, PreviewDirector&) { m.setLevel(level(LevelHUD::Kind::brightness, 0.5F)); },
            [](IslandModel& m, PreviewDirector&) { m.setLevel(std::nullopt); },
        };
        switch (scene) {
        case PreviewScene::general: return general;
        case PreviewScene::faceID: return faceID;
        case PreviewScene::music: return music;
        case PreviewScene::lockScreen: return lockScreen;
        case PreviewScene::calendar: return calendar;
        case PreviewScene::widgets: return widgets;
        }
        return general;
    }
};

PreviewDirector::PreviewDirector(PreviewScene scene, const Services& services, QObject* parent)
    : QObject(parent),
      m_clock(services.clock),
      m_defaults(services.defaults),
      m_accessibility(services.accessibility),
      m_sharedFlip(services.sharedFlip),
      m_cacheFolder(services.cacheFolder),
      m_scene(scene),
      m_model(services.clock, services.defaults, IslandModel::Role::preview),
      m_flip(services.clock, services.defaults, CoverFlip::Role::preview) {
    // A new model takes the session's lock state; a preview is never shown locked.
    m_model.setIsLocked(false);
    m_model.setIsHovered(false);
    apply(0);
}

// The timer would only find no director; it is stopped instead of left to tick.
PreviewDirector::~PreviewDirector() { m_timer.cancel(); }

int PreviewDirector::stepCount() const { return int(PreviewScripts::of(m_scene).size()); }

void PreviewDirector::start() {
    if (m_timer.isValid() || m_accessibility.reducesMotion()) return;
    m_timer = m_clock.every(kTick, [self = QPointer(this)] {
        if (self) self->advance();
    });
}

void PreviewDirector::stop() {
    m_timer.cancel();
    m_timer = {};
}

void PreviewDirector::advance() {
    m_step = (m_step + 1) % stepCount();
    apply(m_step);
}

void PreviewDirector::apply(int step) {
    const QList<Step>& script = PreviewScripts::of(m_scene);
    script[std::min<qsizetype>(step, script.size() - 1)](m_model, *this);
}

void PreviewDirector::openMusicCard(IslandModel& model) {
    model.setNowPlaying(track(m_clock));
    model.setIsHovered(true);
    // The user's own choice, read without ever writing it.
    model.setShowsLyrics(Settings::showLyrics.read(m_defaults, true));
    model.setLyrics(lyrics());
}

void PreviewDirector::swapCover(Swatch to) {
    const std::optional<QUrl> outgoing = m_cover;
    m_cover = swatch(to, m_cacheFolder);
    m_flip.setStyle(m_sharedFlip.style());
    m_flip.expected = CoverFlip::Expectation{to == Swatch::second ? 1 : -1, m_clock.now()};
    m_flip.begin(outgoing);
    emit coverChanged();
}

const NowPlaying& PreviewDirector::track(const Clock& clock) {
    static const NowPlaying sample = [&clock] {
        NowPlaying t;
        t.trackID = QStringLiteral("preview");
        t.title = QStringLiteral("Lanterns over the harbour, one last time");
        t.artist = QStringLiteral("The Quiet Tides");
        t.album = QStringLiteral("Harbour Lights");
        t.duration = 188;
        t.isPlaying = true;
        t.position = 47;
        t.anchoredAt = clock.now();
        t.player = Player::spotify;
        return t;
    }();
    return sample;
}

const Lyrics& PreviewDirector::lyrics() {
    static const Lyrics sample = [] {
        constexpr double kOpen = std::numeric_limits<double>::max();
        return Lyrics::make({LyricLine{30, QStringLiteral("Paper boats float where rivers go."), kOpen, {}},
                             LyricLine{44, QStringLiteral("We were singing when the tide came in"), kOpen, {}},
                             LyricLine{58, QStringLiteral("Hold the light a little longer now"), kOpen, {}}},
                            true, QStringLiteral("preview"));
    }();
    return sample;
}

const AgendaEvent& PreviewDirector::meeting(const Clock& clock) {
    static const AgendaEvent sample = [&clock] {
        const QDateTime now = clock.now();
        AgendaEvent e;
        e.id = QStringLiteral("preview-meeting");
        e.title = QStringLiteral("Design review");
        e.start = now.addSecs(600);
        e.end = now.addSecs(2400);
        e.isAllDay = false;
        e.tint = QColor::fromRgb(0, 122, 255);
        e.join = QUrl(QStringLiteral("https://zoom.us/j/1"));
        return e;
    }();
    return sample;
}

QString PreviewDirector::cacheFolder() { return QDir::homePath() + QStringLiteral("/Library/Caches/Brimvale"); }

std::optional<QUrl> PreviewDirector::swatch(Swatch swatch, const QString& folder) {
    // A failure here shows as the write's failure below.
    QDir().mkpath(folder);
    const QString path = folder + (swatch == Swatch::first ? QStringLiteral("/style-preview-first.png")
                                                           : QStringLiteral("/style-preview-second.png"));
    if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);

    QImage image(kSwatchSide, kSwatchSide, QImage::Format_RGB32);
    image.fill(swatch == Swatch::first ? QColor::fromRgbF(0.42F, 0.17F, 0.20F) : QColor::fromRgbF(0.16F, 0.28F, 0.45F));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    // Through a temporary file and a rename: a link planted at the path is
    // replaced, never written through.
    if (!SafeFile::replace(path, png)) return std::nullopt;
    return QUrl::fromLocalFile(path);
}
