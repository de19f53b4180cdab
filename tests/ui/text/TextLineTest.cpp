/*
 * Checks that a single line drawn from a kept layout looks exactly like QPainter's own drawText,
 * that the layout is reused between frames, and that a huge text is cut down first. The first test
 * compares whole images made by render(), the second counts the entries in the table of kept
 * lines, and the third reads the recorded text. The table is shared between tests, so counts are
 * taken relative to its size at the start.
 */
#include "support/TestHost.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The image holds 420 by 40 points at two pixels per point, so 840 by 80 pixels, and draw works in
// points.
QImage render(double scale, const std::function<void(QPainter&)>& draw) {
    QImage image((QSizeF(420, 40) * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (scale != 1) {
        // As the settings' stages draw the island: scaled, at a fraction of a point.
        painter.translate(3.3, 1.7);
        // Scaling after the translation leaves the shift at 3.3 and 1.7 points; the other order
        // would shrink it too.
        painter.scale(scale, scale);
    }
    draw(painter);
    return image;
}

}  // namespace

// The kept layout is drawText's own line, placed and clipped as drawText
// places and clips it: the pictures match pixel for pixel.
TEST(TextLine, AKeptLineDrawsWhatDrawTextDraws) {
    TestHost env;
    const QString texts[] = {"The Harbour Lights", "Evening Drive Through the Long Coastal Highway (Extended Mix)",
                             "trailing   ",        "tab\there",
                             "Ünïcödé — 日本語 😀", "Hi, Alexandra"};
    // Fractional corners test the rounding of positions, and the narrow, low second frame makes
    // clipping matter for the longer texts.
    const QRectF rects[] = {QRectF(3.3, 5.7, 180, 14), QRectF(10.25, 2.5, 90, 9), QRectF(1, 1, 400, 16.6)};
    const int alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    int compared = 0;
    for (const double scale : {1.0, 0.62})
        for (const double points : {9.5, 11.0, 14.0})
            for (const QString& text : texts)
                for (const QRectF& rect : rects)
                    for (const int alignment : alignments)
                        for (const int clip : {0, int(Qt::TextDontClip)}) {
                            const QFont font = TextMeasurer::systemFont(points, QFont::DemiBold, 72);
                            const int flags = alignment | Qt::AlignVCenter | Qt::TextSingleLine | clip;
                            // Each picture gets a new image and painter with the same font and
                            // pen, so the two can differ only by the drawing call.
                            const auto with = [&](const std::function<void(QPainter&)>& draw) {
                                return render(scale, [&](QPainter& painter) {
                                    painter.setFont(font);
                                    painter.setPen(Qt::white);
                                    draw(painter);
                                });
                            };
                            const QImage drawn = with([&](QPainter& p) { p.drawText(rect, flags, text); });
                            const QImage kept = with([&](QPainter& p) { TextLine::drawLaidOut(p, rect, flags, text); });
                            ASSERT_EQ(drawn, kept) << text.toStdString() << " at " << points << " pt, flags " << flags
                                                   << ", scale " << scale;
                            ++compared;
                        }
    // 2 scales * 3 sizes * 6 texts * 3 frames * 3 alignments * 2 clip modes = 648; a list changed
    // above needs this number changed too.
    EXPECT_EQ(compared, 648);
}

// A line drawn again is taken from the table: once per text, font and
// width, whatever the frame.
TEST(TextLine, ALineIsLaidOutOncePerTextFontAndWidth) {
    TestHost env;
    const QFont font = TextMeasurer::systemFont(11, QFont::Normal, 72);
    const QString text = QStringLiteral("A line drawn every frame");
    // Lines kept by earlier tests may already be in the table.
    const int before = TextLine::keptLines();
    const auto frame = [&](double width, const QString& line) {
        render(1, [&](QPainter& painter) {
            TextLine::draw(painter, QRectF(4, 4, width, 16), line, font, Qt::white, Qt::AlignLeft);
        });
    };
    for (int i = 0; i < 5; ++i) frame(300, text);
    EXPECT_EQ(TextLine::keptLines(), before + 1);
    frame(60, text);  // cut short: another line
    frame(60, text);
    EXPECT_EQ(TextLine::keptLines(), before + 2);
    // Back at the first width, so only the extra character makes this a new line.
    frame(300, text + "!");
    EXPECT_EQ(TextLine::keptLines(), before + 3);
}

// However long a text, only what a line can show is laid out; it is cut
// short with an ellipsis as before.
TEST(TextLine, AHugeTextIsCutBeforeItIsLaidOut) {
    TestHost env;
    const QFont font = TextMeasurer::systemFont(12, QFont::Medium, 72);
    const QString huge = QStringLiteral("Hi, ") + QString(2'000'000, u'n');
    DrawnTexts texts;
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // The block ends the recording and the painter before the texts are read.
        DrawnTexts::Recording recording(texts, &image);
        TextLine::draw(painter, QRectF(0, 0, 400, 40), huge, font, Qt::white);
    }
    ASSERT_EQ(texts.texts().size(), 1);
    const QString shown = texts.texts().front().text;
    EXPECT_TRUE(shown.startsWith("Hi, nnn")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LT(shown.size(), TextLine::kMostShown);
    // Measured against the image, because the width of a font sized in points depends on the
    // resolution of the device it is drawn on.
    EXPECT_LE(QFontMetricsF(font, &image).horizontalAdvance(shown), 400);
}
