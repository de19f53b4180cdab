#include "support/TestHost.h"
#include "ui/AppIcon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <gtest/gtest.h>

namespace {

// The program's drawing of its icon as an SVG document, 128 units square.
QByteArray drawnSvg() {
    constexpr int kSide = 128;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(kSide, kSide));
    generator.setViewBox(QRect(0, 0, kSide, kSide));
    generator.setTitle(QStringLiteral("Halvane"));
    QPainter painter(&generator);
    AppIcon::paint(painter, QRectF(0, 0, kSide, kSide));
    painter.end();
    return buffer.data();
}

}  // namespace

// The desktop's copy of the icon (installed into the icon theme) is the
// program's own drawing written out, so the two never drift apart. When the
// drawing changes, the test leaves the new file in the build folder to copy
// over the old one.
TEST(AppIcon, TheDesktopsCopyIsTheProgramsOwnDrawing) {
    TestHost env;
    const QString sourceDir = qEnvironmentVariable("BRIMVALE_SOURCE_DIR");
    ASSERT_FALSE(sourceDir.isEmpty()) << "run through ctest";
    const QString path = sourceDir + "/data/" + QLatin1String(AppIcon::kName) + ".svg";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray drawn = drawnSvg();
    if (file.readAll() != drawn) {
        const QString fresh = QDir(qEnvironmentVariable("BRIMVALE_BUILD_DIR")).filePath("com.halvane.app.svg");
        QFile out(fresh);
        if (out.open(QIODevice::WriteOnly)) out.write(drawn);
        ADD_FAILURE() << path.toStdString() << " is not the icon the program draws; the drawing is in "
                      << fresh.toStdString() << ", to copy over it";
    }
    EXPECT_TRUE(drawn.contains("stroke=\"#ffffff\"")) << "the face is drawn in white";
    EXPECT_TRUE(drawn.contains("<linearGradient")) << "on the dark ground";
}

// The icon comes at the sizes desktops ask for, each a dark rounded square
// (its corners clear) with the white face in the middle.
TEST(AppIcon, ComesAtEverySizeAsADarkRoundedSquareWithAWhiteFace) {
    TestHost env;
    const QIcon icon = AppIcon::icon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    const QImage image = icon.pixmap(QSize(128, 128)).toImage();
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a rounded corner";
    EXPECT_LT(image.pixelColor(64, 8).lightness(), 80) << "the dark ground";
    int white = 0;
    for (int y = 32; y < 96; ++y)
        for (int x = 32; x < 96; ++x) white += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    EXPECT_GT(white, 200) << "the face's strokes";
}

// Painted only when first asked for, every size is still the drawing itself,
// pixel for pixel, whichever is asked first and however often.
TEST(AppIcon, EachSizeIsTheDrawingItselfWhenAskedFor) {
    TestHost env;
    const QIcon icon = AppIcon::icon();
    EXPECT_FALSE(icon.isNull());
    for (const int side : {256, 16, 48, 16}) {
        QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        AppIcon::paint(painter, QRectF(0, 0, side, side));
        painter.end();
        EXPECT_EQ(icon.actualSize(QSize(side, side)), QSize(side, side)) << side;
        EXPECT_EQ(icon.pixmap(QSize(side, side)).toImage().convertToFormat(drawn.format()), drawn) << side;
    }
    EXPECT_EQ(icon.actualSize(QSize(40, 40)), QSize(40, 40)) << "a size between is the next one up, scaled down";
}
