#pragma once

#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QUrl>

#include <optional>

// The cover as the lock screen's views draw it (the vinyl record's sleeve and
// label, the backdrop). The cover view and its image cache belong to media
// playback, which the lock screen may not include, so the program hands the
// lock screen one of these; tests hand in a plain picture. Main thread only.
class LockScreenArtwork : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LockScreenArtwork() override = default;

    // Draws the cover of `url` filling `square` (its width is the side) with
    // continuous corners of `radius`, as it looks at frame time t (seconds
    // since 2001). Without an address, or while its image is not stored yet,
    // a placeholder is drawn; a failed load is not tried again every frame.
    // With `flips` a change of cover turns over, fades or slides as the
    // island's covers do; without, the new cover shows at once.
    virtual void paint(QPainter& painter, const std::optional<QUrl>& url, const QRectF& square, double radius,
                       bool flips, double t) = 0;
    // Whether a cover drawn with `flips` still moves after t (a change runs).
    virtual bool moves(bool flips, double t) const = 0;
    // Drops what it keeps for drawing (covers drawn at the lock screen's
    // sizes) once the lock screen has closed; the next paint makes it again.
    virtual void release() {}

signals:
    // A cover drawn before looks different now (its image arrived, a change
    // of cover began or ended): repaint.
    void changed();
};
