#pragma once

#include "model/IslandContent.h"

#include <QPainter>
#include <QRectF>
#include <QString>

// The island's prompt while a file drag hovers over the notch: the tray
// with a downward arrow, "Drop to keep it here" and, when the shelf already
// holds files, how many, all centred in the slot.
namespace ShelfDropView {

void paint(QPainter& painter, const IslandContent::Dropping& content, const QRectF& slot);

// The count line for a shelf of that many files; empty for none.
QString countText(int count);

}  // namespace ShelfDropView
