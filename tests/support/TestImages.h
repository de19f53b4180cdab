#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

// Pictures that tests feed in: encoded covers, cover files and camera frames.
namespace TestImages {

// `image` encoded in `format`, as a download or a file would hold it.
QByteArray encoded(const QImage& image, const char* format = "PNG");
// A picture of one colour, encoded as PNG.
QByteArray png(const QColor& colour, QSize size = QSize(8, 8));
// A cover file of one colour, 40 pixels square, saved as
// <home>/covers/<name>.png (the folder made); not yet asked for.
QUrl coverFile(const QString& home, const QString& name, const QColor& colour);

// A camera frame, 640 × 480, grey (90, 90, 90) but for a red band 200
// pixels wide down its left edge; and tests for its two colours once drawn.
QImage redLeftEdge();
bool edgeRed(const QColor& c);
bool frameGrey(const QColor& c);

}  // namespace TestImages
