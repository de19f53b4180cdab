#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class DrawnTexts;
class HitRegions;

// What a scenario's snapshot saves of a drawn view (test equipment, not a
// feature): its picture and a record of every text and clickable region it
// drew, so checks read words and places exactly instead of pixels. Shared
// by the island's snapshots and by every part that adds its own (the lock
// screen's backdrop, the program's windows).
namespace SnapshotFiles {

// The record of one view drawn for a display as snapshot step `step`:
// {"display", "step", "texts" (describeTexts), "hits": [{"name", "rect",
// "tooltip"}]}.
QJsonObject describe(quint32 display, int step, const DrawnTexts& texts, const HitRegions& hits);

// Every text recorded, as the records list them: text, rect ([x, y, w, h]),
// pointSize, weight, opacity, and full when it was cut short.
QJsonArray describeTexts(const DrawnTexts& texts);

// The picture to <base>.png and its record to <base>.json; a file that
// cannot be written is logged and the run goes on.
void write(const QString& base, const QImage& image, const QJsonObject& record);

}  // namespace SnapshotFiles
