#pragma once

#include "lockscreen/LockScreenArtwork.h"
#include "ui/paint/ContinuousRect.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>

// A lock-screen cover that is a plain picture: each address drawn in the
// colour (or the picture) given for it, grey when none, with the corners
// asked for; nothing ever turns. Every call is recorded.
class PlainArtwork final : public LockScreenArtwork {
public:
    struct Call {
        std::optional<QUrl> url;
        QRectF square;
        double radius = 0;
        bool flips = false;
        double t = 0;
    };

    QHash<QUrl, QImage> images;
    QList<Call> calls;
    int releases = 0;

    // A cover of one flat colour for `url`.
    void setColour(const QUrl& url, const QColor& colour) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        images[url] = image;
    }

    void paint(QPainter& painter, const std::optional<QUrl>& url, const QRectF& square, double radius, bool flips,
               double t) override {
        calls.append({url, square, radius, flips, t});
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QPainterPath outline = ContinuousRect::path(square, radius);
        if (url && images.contains(*url)) {
            painter.setClipPath(outline, Qt::IntersectClip);
            painter.drawImage(square, images[*url]);
        } else {
            painter.fillPath(outline, QColor(128, 128, 128));
        }
        painter.restore();
    }
    bool moves(bool, double) const override { return false; }
    void release() override { ++releases; }
};
