#pragma once

#include "model/IslandContent.h"

#include <QPainter>
#include <QRectF>
#include <QString>

class CardRegistry;
class Clock;
class FileWorkspace;
class HitRegions;
class ThumbnailGenerator;
class Thumbnails;

// The island's shelf card: a header with the tray symbol, the title ("Shelf",
// "1 file", "<n> files") and, with files, a "Clear" capsule; below it a
// 58-point row of the four newest files' chips and "+<n>" for the rest, or,
// when the shelf is empty, the hint to drag a file onto the notch. The
// buttons change the shelf named in the content; without one (a preview)
// they do nothing. Main thread.
class ShelfView {
public:
    struct Services {
        ThumbnailGenerator& generator;
        Clock& clock;
        FileWorkspace& files;
    };

    ShelfView(Thumbnails& thumbnails, FileWorkspace& files) : m_thumbnails(thumbnails), m_files(files) {}

    // Registers the shelf card and the drop prompt (ShelfDropView), with one
    // preview cache for both the card and the program's life; the islands
    // redraw whenever a preview arrives.
    static void addTo(CardRegistry& cards, Services services);

    // Fills `slot` with the card; records "shelf.clear", and each chip's
    // "shelf.chip.<i>" and "shelf.remove.<i>" (i = 0…3, newest first), when
    // `hits` is given.
    void paint(QPainter& painter, const IslandContent::Shelf& content, const QRectF& slot, HitRegions* hits);

    // The header's title for that many files.
    static QString title(qsizetype count);

    static constexpr int kChips = 4;
    static constexpr double kPadding = 18;
    static constexpr double kRowHeight = 58;

private:
    // Draws the header; its height.
    double header(QPainter& painter, const IslandContent::Shelf& content, const QRectF& area, HitRegions* hits);

    Thumbnails& m_thumbnails;
    FileWorkspace& m_files;
};
