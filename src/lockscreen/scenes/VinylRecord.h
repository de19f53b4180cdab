#pragma once

#include "model/media/NowPlaying.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <optional>

// The vinyl style's cover: the sleeve, shifted left, and beside it a record
// turning with the track's position, pulsing with the beat, under a fixed
// sheen and a tonearm that lifts off while the music pauses.
//
// A value: every frame is a function of these fields, the frame time and the
// beat level, so any moment renders offscreen. The one animated change, the
// arm's swing, is drawn from the time since the playing state changed
// (`armChange`, kept by the host). Lengths are in points, y down, angles in
// degrees clockwise on screen.
struct VinylRecord {
    // The arm's last swing: when the playing state changed, and the angle the
    // arm left from then.
    struct ArmChange {
        double at = 0;
        double from = 0;
        bool operator==(const ArmChange&) const = default;
    };

    std::optional<QUrl> url;          // the track's cover address
    double side = 0;                  // the cover's side; everything scales with it
    std::optional<NowPlaying> track;  // none: stopped
    std::optional<ArmChange> armChange;

    static constexpr double kDegreesPerSecond = 48;
    static constexpr double kArmLifted = -14;
    static constexpr double kArmSwing = 0.8;  // seconds, ease-in-out
    static constexpr int kGrooves = 28;

    // The record's diameter, 1.4 × side.
    double diameter() const { return 1.4 * side; }
    bool isPlaying() const { return track && track->isPlaying; }

    // The turn at frame time t: 48° a second of the live position (its
    // duration the last, when it has one); 0 without a track.
    static double turnAngle(const std::optional<NowPlaying>& track, double t);
    // The disc's glow, a white shadow: its opacity and radius.
    static double glowOpacity(double level) { return 0.22 * level; }
    static double glowRadius(double diameter) { return 0.06 * diameter; }
    // The disc's scale about its centre.
    static double discScale(double level) { return 1 + 0.012 * level; }
    // Where the arm rests: on the record while playing, lifted otherwise.
    static double armTarget(bool playing) { return playing ? 0 : kArmLifted; }
    // The arm's angle at t, swinging from `change` towards its rest for
    // `playing` (at rest when there is no change).
    static double armAngle(bool playing, const std::optional<ArmChange>& change, double t);
    // The change to keep when the playing state turns at t, from `wasPlaying`.
    static ArmChange armChanged(bool wasPlaying, const std::optional<ArmChange>& previous, double t) {
        return {t, armAngle(wasPlaying, previous, t)};
    }
    double armAngle(double t) const { return armAngle(isPlaying(), armChange, t); }
    // Whether frames after t still move the disc or the arm: the disc turns
    // only while a track plays, the arm only during its swing. (A cover
    // change of the sleeve moves on its own: LockScreenArtwork::moves.)
    bool moves(double t) const;

    // The sleeve's square and the record's, for a record centred at `centre`.
    QRectF sleeve(QPointF centre) const;
    QRectF record(QPointF centre) const;
    // The diameter and opacity of groove n (0 … 27).
    static double grooveDiameter(int n, double diameter) { return (0.96 - 0.019 * n) * diameter; }
    static double grooveOpacity(int n) { return n % 5 == 0 ? 0.06 : 0.025; }
    // The sheen's white opacity at `degrees` clockwise from 3 o'clock: an
    // angular gradient starting at −30° with two soft highlights.
    static double sheenOpacity(double degrees);

    // The tonearm in the record's d × d square, at rest on the record.
    struct Arm {
        QPointF start, bend, end;  // the arm's path, from the pivot
        double width = 0;
        QPointF headCentre;
        QSizeF headSize;
        double headRadius = 0;
        double headTurn = 35;  // degrees about its centre
        QPointF pivot;
        double pivotDiameter = 0, capDiameter = 0;
    };
    static Arm arm(double diameter);
};
