#pragma once

#include "lockscreen/LockScreenStyle.h"

#include <QColor>
#include <QList>

namespace MusicScene {
struct Frame;
struct Layout;
}  // namespace MusicScene

// What one lock-screen style draws: one row per LockScreenStyle, in
// lockscreen/LockStyle.cpp. The backdrop's painter and geometry, the click
// layout, the cover wallpaper's wash and the settings' miniatures read the
// row instead of asking which style it is, so a new style is its case and raw
// value, its title and detail, one row here, and a painter of its own only
// when it draws something no other style does.
struct LockStyle {
    // The full-screen background, under everything else.
    enum class Background {
        lava,          // the cover's colours as big blurred blobs drifting
        black,         // plain black
        scene,         // the painted scene `scene`
        poster,        // the cover filling the screen, sharp, under a darkening gradient
        blurredCover,  // the cover blurred, under black at `veil`, the palette's blobs over it
    };
    // What stands where the cover goes.
    enum class Cover {
        cover,   // the cover, corners of `coverRadius` × its side, its shadow at `coverShadow`
        ring,    // the round cover inside the visualizer's bars
        record,  // the vinyl record, the cover as its sleeve and label
        title,   // no cover: the title and artist set large
    };
    // What sits under the cover while the words are in.
    enum class Caption { none, title, sungLine };
    // Who draws the words once they are out.
    enum class Words { constellation, kinetic, warp };
    // What the cover wallpaper puts on the locked desktop while the backdrop
    // draws the style above it.
    enum class Wash { black, poster, blurredCover };
    // What the settings' miniature sketches in front of its background.
    enum class Sketch { cover, stars, bars, bubble, record, poster, minimal, ring, warp };

    // A painted scene's shapes for one frame (lockscreen/scenes/MusicScene).
    using SceneBuilder = MusicScene::Frame (*)(const MusicScene::Layout& layout, double t, double level,
                                               const QList<QColor>& colours);

    LockScreenStyle style;
    Background background;
    // The black over a blurred cover, on the lock screen, its wash and its miniature.
    double veil;
    // The painted scene (Background::scene only) and its canvas' blur, a
    // share of the cover's side (0: sharp).
    SceneBuilder scene;
    double sceneBlur;
    Cover cover;
    // The cover's corners and its shadow's opacity, for Cover::cover.
    double coverRadius;
    double coverShadow;
    // A light rim inside the cover's outline.
    bool coverRim;
    // The buttons sit this share of the cover's side lower (a record is wider than its sleeve).
    double buttonsDrop;
    Caption caption;
    Words words;
    // The sung words glow in the palette's colour.
    bool wordsGlow;
    // The words are out without a right-click (with synced lyrics).
    bool wordsAlwaysOut;
    Wash wash;
    Sketch sketch;

    bool isScene() const { return background == Background::scene; }
    // The palette's blobs belong over the blurred cover alone.
    bool blobs() const { return background == Background::blurredCover; }

    // The row of that style.
    static const LockStyle& of(LockScreenStyle style);
};
