#pragma once

#include "model/widgets/ShelfItem.h"

#include <QPainter>
#include <QPointF>
#include <QString>

#include <functional>

class FileWorkspace;
class HitRegions;
class Thumbnails;

// One shelved file on the shelf card: its preview (or the desktop's icon for
// it until one arrives, or a plain page where the desktop has none) in a
// 40-point square, a grey remove button on the square's top-right corner, and
// the file's name below, cut short in the middle. Pressing the chip drags
// the file out; it stays on the shelf. Drawing a chip asks for its preview.
class ShelfChip {
public:
    static constexpr double kWidth = 62;
    static constexpr double kPreview = 40;

    ShelfChip(const ShelfItem& item, Thumbnails& thumbnails, FileWorkspace& files)
        : m_item(item), m_thumbnails(thumbnails), m_files(files) {}

    // Draws the chip with its top-left at `at`; records "shelf.chip.<index>"
    // (drags the file out) and "shelf.remove.<index>" (calls `remove`) when
    // `hits` is given.
    void paint(QPainter& painter, QPointF at, int index, std::function<void()> remove, HitRegions* hits) const;
    // The chip's height: the square, 4 points, and the name's line.
    static double height(const QPainter& painter);
    // The side of the remove button's circle.
    static double removeSide();

    // `name` cut short in the middle to fit `width` in `font` (as drawn on the painter's device).
    static QString middleElided(const QPainter& painter, const QString& name, const QFont& font, double width);

private:
    void preview(QPainter& painter, const QRectF& square) const;

    const ShelfItem& m_item;
    Thumbnails& m_thumbnails;
    FileWorkspace& m_files;
};
