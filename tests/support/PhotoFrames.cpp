/*
 * Turns a photograph into a camera frame in a fixed order: frame() places, turns and scales it on
 * black, then blurs, then changes the brightness, then mirrors the whole picture. buffer() repacks
 * the result as the bytes a camera would deliver. The blur is built from plain box filters, run
 * over rows and then columns.
 */
#include "support/PhotoFrames.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PhotoFrames {

namespace {

const QString kJohns = QStringLiteral("/usr/share/doc/libdlib19.1/examples/johns");

// One pass of a box filter `2 × radius + 1` wide along the rows or the
// columns, the edges repeated.
QImage boxPass(const QImage& image, int radius, bool alongRows) {
    QImage out(image.size(), QImage::Format_RGB32);
    const int length = alongRows ? image.width() : image.height();
    const int lines = alongRows ? image.height() : image.width();
    const int span = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) {
            // Repeats the edge pixel for places outside the line, which the window reaches at both
            // ends.
            i = std::clamp(i, 0, length - 1);
            return alongRows ? image.pixel(i, line) : image.pixel(line, i);
        };
        int r = 0, g = 0, b = 0;
        for (int i = -radius; i <= radius; ++i) {
            r += qRed(at(i));
            g += qGreen(at(i));
            b += qBlue(at(i));
        }
        for (int i = 0; i < length; ++i) {
            const QRgb value = qRgb(r / span, g / span, b / span);
            alongRows ? out.setPixel(i, line, value) : out.setPixel(line, i, value);
            // Slides the window by one pixel instead of summing it anew, so the cost does not grow
            // with the radius. With radius 2, the step from 0 to 1 adds pixel 3 and drops pixel
            // -2, which the clamp reads as pixel 0, just as the first sum did.
            r += qRed(at(i + radius + 1)) - qRed(at(i - radius));
            g += qGreen(at(i + radius + 1)) - qGreen(at(i - radius));
            b += qBlue(at(i + radius + 1)) - qBlue(at(i - radius));
        }
    }
    return out;
}

// Three box passes each way: close to a Gaussian blur of `sigma` pixels.
QImage blurred(QImage image, double sigma) {
    // Three boxes of width w have a variance of (w² - 1) / 4 together; set equal to sigma², that
    // gives w = sqrt(4 sigma² + 1) and a radius of (w - 1) / 2. Sigma 2 gives 1.56, rounded to 2.
    // The least radius is 1, so a tiny sigma still blurs.
    const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (const bool alongRows : {true, false})
        for (int pass = 0; pass < 3; ++pass) image = boxPass(image, radius, alongRows);
    return image;
}

}  // namespace

QString missing() {
    if (!QFileInfo(kJohns + "/John_Salley").isDir())
        return QStringLiteral(
                   "no photographs at %1 (scripts/deps.sh installs libdlib19.1; a system that leaves out "
                   "/usr/share/doc keeps none)")
            .arg(kJohns);
    return {};
}

QStringList photosOf(const QString& person) {
    const QDir folder(kJohns + "/" + person);
    QStringList photos;
    for (const QString& name : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        photos.append(folder.filePath(name));
    return photos;
}

QImage frame(const QString& photo, double width, const Change& change) {
    const QImage picture(photo);
    QImage out(640, 480, QImage::Format_RGB32);
    out.fill(Qt::black);
    if (picture.isNull()) return out;
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter applies these steps to the picture last to first: centred on the origin,
        // scaled, turned, then moved. So dx and dy are frame pixels whatever the scale or turn.
        // With no shift, the centre lies 20 pixels above the frame's.
        painter.translate(320 + change.dx, 220 + change.dy);
        painter.rotate(change.turn);
        const double scale = width / picture.width() * change.scale;
        painter.scale(scale, scale);
        painter.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
    }
    if (change.blur > 0) out = blurred(out, change.blur);
    if (change.gain != 1) {
        // Rounds and keeps to a byte: a gain of 1.5 takes 100 to 150, and 200 to 255 instead of
        // 300.
        const auto level = [&change](int value) { return std::clamp(int(value * change.gain + 0.5), 0, 255); };
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                row[x] = qRgb(level(qRed(row[x])), level(qGreen(row[x])), level(qBlue(row[x])));
        }
    }
    // Coming last, this also flips the shift and the turn: a dx of 30 ends up left of the middle.
    if (change.mirror) out = out.mirrored(true, false);
    return out;
}

FrameBuffer buffer(const QImage& frame) {
    // ARGB32 lies in memory as B, G, R, A: the camera's layout.
    const QImage bgra = frame.convertToFormat(QImage::Format_ARGB32);
    // This constructor copies the bytes, so the buffer outlives the local image.
    return {bgra.width(), bgra.height(), int(bgra.bytesPerLine()),
            QByteArray(reinterpret_cast<const char*>(bgra.constBits()), bgra.sizeInBytes())};
}

}  // namespace PhotoFrames
