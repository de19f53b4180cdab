#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "lockscreen/backdrop/BackdropGeometry.h"
#include "lockscreen/scenes/MusicScene.h"
#include "lockscreen/scenes/VinylPainter.h"
#include "lockscreen/scenes/VinylRecord.h"
#include "lockscreen/scenes/VisualizerRing.h"
#include "lockscreen/scenes/WarpLyricsView.h"
#include "model/lyrics/Lyrics.h"
#include "model/media/ArtworkPalette.h"
#include "model/media/NowPlaying.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/text/FontDesign.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class EdgeGlowView;
class HitRegions;
class LockScreenArtwork;
class LockScreenWords;
class MusicBeat;

// Everything one frame of one display's backdrop is drawn from, taken from
// the island's model, the player and the settings at that moment.
struct BackdropScene {
    QSizeF size;
    BackdropSnapshot layout;
    LockScreenStyle style = LockScreenStyle::constellation;
    FontDesign design = FontDesign::standard;
    std::optional<NowPlaying> track;
    std::optional<ArtworkPalette> palette;
    std::optional<Lyrics> lyrics;
    bool favourite = false;
    std::optional<quint32> firstScreenId;  // the desktop's first screen
    std::optional<quint32> displayId;      // the view's own; none: the first screen's

    BackdropGeometry geometry() const {
        return BackdropGeometry::compute(size, layout, style, firstScreenId, displayId);
    }
    bool isPlaying() const { return track && track->isPlaying; }
    bool operator==(const BackdropScene&) const = default;
};

// Paints the lock-screen backdrop of one display, bottom to top: the
// style's background (masked clear of the login window's password field on
// the main screen), the palette's blobs (fading out towards the top and the
// bottom), the lyric words, the cover group (the cover or what the style
// puts there, the transport buttons, the favourite star, a title or the
// sung line) and the edge glow.
//
// A frame is a function of the scene and the frame time, except for the
// animations that start at a change, which it keeps (as the island's root
// view does its springs): the background's fade when the style chooses
// another or the cover comes or goes, the cover group's slide when the words
// come out or the cover is enlarged, the star's swap, the record's arm, the
// ring's rest, the sung line's fade. follow() notes such a change at the
// moment it happens; paint() notes it too, for a frame drawn without follow().
//
// What stays the same from frame to frame is kept: the blurred cover (once
// per cover and size, worked at a reduced resolution), the still
// backgrounds with their holes, the mask, the shadows. Main thread (one per
// view).
class BackdropPainter {
public:
    struct Inputs {
        LockScreenArtwork& artwork;
        const LockScreenWords* words = nullptr;  // none: no blobs and no constellation or kinetic words
        const MusicBeat* beat = nullptr;         // none: the made-up beat
        EdgeGlowView* glow = nullptr;            // none: no edge glow
    };

    // Notes the changes the scene brings at frame time t.
    void follow(const BackdropScene& scene, double t);
    // Draws the frame at t over (0, 0, scene.size), its bottom layer (the
    // background and the blobs) replacing the pixels it covers; the cover group's squares
    // go into `hits` as "star", "previous", "play", "next" and "cover".
    void paint(QPainter& painter, const BackdropScene& scene, double t, const Inputs& inputs,
               HitRegions* hits = nullptr);
    // How long after a frame drawn at t the next one is due; none while
    // nothing of this painter moves (the glow paces itself).
    std::optional<double> nextFrame(const BackdropScene& scene, double t, const Inputs& inputs) const;

    // A cover drawn before looks different now: its pictures are made again.
    void forgetCovers();
    // How many blurred covers were made, for the tests' and benchmarks' questions.
    int blursMade() const { return m_blursMade; }

    // The blurred background's radius, points, and the side (pixels) the
    // cover is blurred at: the radius is scaled down with it.
    static constexpr double kCoverBlur = 70;
    static constexpr int kBlurSide = 160;
    // The blobs are drawn at a quarter of the resolution: they are blurred wide.
    static constexpr int kBlobReduction = 4;
    // The background's fade, ease-in-out: as long as the island's own opacity
    // transition, its band's tabs giving way to a level.
    static constexpr double kBackgroundFade = 0.22;
    // The star's replaced glyph shrinks to this share of its size as it
    // fades, and the new one grows from it, as the level card's symbol does.
    static constexpr double kReplaceScale = 0.5;

    // The cover group's squares as drawn at one moment.
    struct Placement {
        QRectF cover, previous, play, next, star;
        bool operator==(const Placement&) const = default;
    };
    // Where the cover group is drawn at t: sliding towards the geometry's
    // squares after a change, at them once the spring settles.
    Placement placement(double t) const;

private:
    struct Move {
        double at = 0;
        Placement from;
        double response = 0, damping = 1;
    };
    struct Still {
        QString key;
        QImage image;
    };
    struct Shadow {
        QString key;
        GaussianBlur::Blurred picture;
    };
    struct Sung {
        QString text, previous;
        double at = -1e12;
    };
    // The background going out at a change, drawn from the scene it belonged
    // to (none: there was none) at what was its opacity when the change came.
    struct Fade {
        double at = 0;
        std::optional<BackdropScene> from;
        double fromOpacity = 1;
    };

    // Draws a moving background at `opacity`; a still one is made (or kept)
    // in `kept` and returned, to be laid on.
    const QImage* paintBackground(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                                  const Inputs& inputs, Still& kept, double opacity = 1);
    // The going and the coming background, each at its opacity at t.
    void paintFade(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                   const Inputs& inputs);
    bool fading(double t) const { return m_fade && t - m_fade->at < kBackgroundFade; }
    // The coming background's opacity at t (1 once no fade runs).
    double fadeIn(double t) const;
    const QImage& blurredCover(const QPainter& painter, const BackdropScene& scene, LockScreenArtwork& artwork,
                               double t);
    const QImage& mask(const QSizeF& size, bool holes, double scale);
    void paintBlobs(QPainter& painter, const BackdropScene& scene, double t, const LockScreenWords& words);
    void paintWords(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                    const Inputs& inputs);
    void paintCoverGroup(QPainter& painter, const BackdropScene& scene, const BackdropGeometry& g, double t,
                         const Inputs& inputs, HitRegions* hits);
    void paintShadow(QPainter& painter, Shadow& kept, const QRectF& square, double radius, double opacity, double blur,
                     QPointF offset);
    void paintSungLine(QPainter& painter, const BackdropScene& scene, QPointF at, double width, double t,
                       const Inputs& inputs);
    double level(const BackdropScene& scene, double t, const Inputs& inputs) const;

    // The animations that start at a change.
    std::optional<BackdropScene> m_shown;  // as last followed
    QString m_background;                  // which background it chose (empty: none)
    std::optional<Fade> m_fade;
    std::optional<Placement> m_target;
    bool m_wordsOut = false;
    bool m_enlarged = false;
    std::optional<Move> m_move;
    std::optional<bool> m_favourite;
    std::optional<double> m_favouriteAt;
    std::optional<bool> m_playing;
    std::optional<VinylRecord::ArmChange> m_arm;
    std::optional<VisualizerRing::Change> m_ring;
    Sung m_sung;
    bool m_sungSeen = false;

    // What is kept from frame to frame.
    QString m_blurKey;
    QImage m_blurred;
    int m_blursMade = 0;
    Still m_still;
    Still m_outgoing;  // the still background going out in a fade
    Still m_mask;
    Still m_base;  // the still background with the blobs of one of their frames
    QImage m_layer;
    QImage m_blobs;
    Shadow m_coverShadow;
    Shadow m_buttonShadow;
    MusicScene::Kept m_sceneKept;
    VinylPainter m_vinyl;
    WarpLyricsView::WordCache m_warpWords;
};
