#pragma once

#include "lockscreen/LockScreenArtwork.h"

#include <memory>
#include <vector>

class Artwork;
class ArtworkImages;
class Clock;
class CoverFlip;

// Joins the lock screen and media playback, which may not include each
// other: the lock screen draws its covers through its own interface.
//
// The lock screen's covers drawn by media playback's cover view, from the
// program's one image cache and turned by the program's one cover change, so
// a new track's cover turns on the lock screen as it does in the island.
//
// One cover view is kept per (side, radius, flips) drawn lately, so each
// keeps its own drawn faces; at most a few, the least recently drawn dropped.
// A cover is asked of the cache when a view first draws its address, not on
// every frame: the cache forgets failures, so asking each frame would
// download a missing cover again and again. Main thread only.
class LockScreenArtworkView final : public LockScreenArtwork {
    Q_OBJECT
public:
    // Each must outlive the view.
    LockScreenArtworkView(ArtworkImages& covers, CoverFlip& flip, Clock& clock, QObject* parent = nullptr);
    ~LockScreenArtworkView() override;

    void paint(QPainter& painter, const std::optional<QUrl>& url, const QRectF& square, double radius, bool flips,
               double t) override;
    bool moves(bool flips, double t) const override;

    static constexpr std::size_t kKeptViews = 4;
    // How many cover views are kept now.
    std::size_t keptViews() const { return m_views.size(); }

private:
    Artwork& view(double side, double radius, bool flips);

    ArtworkImages& m_covers;
    CoverFlip& m_flip;
    Clock& m_clock;
    // Most recently drawn last.
    std::vector<std::unique_ptr<Artwork>> m_views;
};
