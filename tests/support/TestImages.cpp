/*
 * Makes plain pictures as encoded bytes, files or a camera frame, and recognises the frame's two
 * colours with some tolerance.
 */
#include "support/TestImages.h"

#include "support/ImageChecks.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace TestImages {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray png(const QColor& colour, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encoded(image);
}

QUrl coverFile(const QString& home, const QString& name, const QColor& colour) {
    // These checks record a failure without stopping, so the URL comes back even when no file was
    // saved.
    EXPECT_TRUE(QDir().mkpath(home + "/covers"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = home + "/covers/" + name + ".png";
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return QUrl::fromLocalFile(path);
}

QImage redLeftEdge() {
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(90, 90, 90));
    QPainter p(&frame);
    p.fillRect(QRect(0, 0, 200, 480), Qt::red);
    return frame;
}

// Pure red (255, 0, 0) passes and so does (201, 59, 59); the frame's grey fails at its red of 90.
bool edgeRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

bool frameGrey(const QColor& c) { return ImageChecks::near(c, QColor(90, 90, 90), 12); }

}  // namespace TestImages
