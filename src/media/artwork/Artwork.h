#pragma once

#include "platform/Clock.h"

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QUrl>

#include <optional>

class ArtworkImages;
class CoverFlip;
struct CoverTurn;

// The square cover with continuous rounded corners that the island, the lock
// screen and the settings previews draw: the cached image for its URL, or a
// music note while there is none, and a change of cover turned over, faded or
// slid in the style `flip` holds while its change runs.
//
// While shown it asks the cache for its cover, at once and again at every new
// URL; the cover is drawn as soon as the cache stores it. It never cancels a
// download: going away only stops it watching. It announces changed() when its
// look changes (its cover stored or dropped, a change begun or ended, a field
// set) and, only while a change runs and it is shown, on every frame.
// Main thread only.
class Artwork : public QObject {
    Q_OBJECT
public:
    // Every field is the caller's: `flips` false shows a new cover at once.
    // `clock` times the frames of a running change.
    Artwork(std::optional<QUrl> url, double side, double radius, bool flips, ArtworkImages& covers, CoverFlip& flip,
            Clock& clock, QObject* parent = nullptr);
    ~Artwork() override;

    const std::optional<QUrl>& url() const { return m_url; }
    // A new cover; asked of the cache at once while shown.
    void setUrl(const std::optional<QUrl>& url);
    double side() const { return m_side; }
    void setSide(double side);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool flips() const { return m_flips; }
    void setFlips(bool flips);

    bool isShown() const { return m_shown; }
    // The host shows or hides the view. Coming into view asks the cache for
    // the cover again (it may have been dropped meanwhile); hidden, it asks
    // for nothing and schedules no frames.
    void setShown(bool shown);

    // Draws the side × side square with its top-left corner at `origin`, as
    // it looks at frame time t (seconds since 2001).
    void paint(QPainter& painter, QPointF origin, double t) const;
    // The eased progress of the change drawn at t; none when the plain cover is drawn.
    std::optional<double> turnProgress(double t) const;
    // Whether frames after t still move.
    bool isAnimating(double t) const;

    static constexpr double kFrameInterval = 1.0 / 60;

signals:
    // The view looks different: repaint it.
    void changed();

private:
    void ask();
    void keepFramesComing();

    // One cover (or the placeholder) filling `square`, `pixels` device pixels wide.
    void face(QPainter& painter, const QRectF& square, const std::optional<QUrl>& cover, int pixels) const;
    void icon(QPainter& painter, const QRectF& square) const;
    // The change at eased progress p, by style.
    void turning(QPainter& painter, const QRectF& square, double p, int pixels) const;
    void flipping(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const;
    void dissolving(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const;
    void sliding(QPainter& painter, const QRectF& square, const CoverTurn& turn, int pixels) const;
    // The face of `cover` drawn once at `pixels` on a side, corners cut;
    // every frame then only places that image.
    const QImage& faceImage(const std::optional<QUrl>& cover, int pixels) const;

    std::optional<QUrl> m_url;
    double m_side;
    double m_radius;
    bool m_flips;
    ArtworkImages& m_covers;
    CoverFlip& m_flip;
    Clock& m_clock;
    bool m_shown = false;
    TimerHandle m_frames;

    // The last two faces drawn (the old and the new one of a change).
    struct Face {
        qint64 source = 0;  // the cover image's cache key; 0 for the placeholder
        QImage image;
    };
    mutable Face m_faces[2];
    mutable int m_nextFace = 0;
};
