#include "support/TestHost.h"
#include "ui/text/FontDesign.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStringView>

#include <gtest/gtest.h>

TEST(FontDesign, EachDesignIsDrawnInAnInstalledDejaVuFamily) {
    struct Case {
        FontDesign design;
        const char* family;
        bool fixedPitch;
    };
    for (const Case& c :
         {Case{FontDesign::standard, "DejaVu Sans", false}, Case{FontDesign::rounded, "DejaVu Sans", false},
          Case{FontDesign::serif, "DejaVu Serif", false}, Case{FontDesign::monospaced, "DejaVu Sans Mono", true}}) {
        EXPECT_EQ(FontDesigns::family(c.design), c.family);
        const QFont font = FontDesigns::font(c.design, 46, QFont::Bold, 72);
        EXPECT_EQ(font.pointSizeF(), 46);
        EXPECT_EQ(font.weight(), QFont::Bold);
        // The font package is installed: the family asked for is the one drawn.
        const QFontInfo drawn(font);
        EXPECT_EQ(drawn.family(), c.family) << "install fonts-dejavu-core (scripts/deps.sh)";
        EXPECT_EQ(drawn.fixedPitch(), c.fixedPitch) << c.family;
    }
}

// Text in a writing system the design's family lacks is drawn in an
// installed family that has it, asked for first: every letter has a glyph
// (none shows as a box), and Qt never tries a family that cannot shape the
// script, which it would say on standard error. Text the family can draw
// keeps the family alone. The greeting's words are the cases.
TEST(FontDesign, TextInAnotherWritingSystemIsDrawnWholeAndQuietly) {
    TestHost env;
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.append(text); });
    const QFont plain = FontDesigns::font(FontDesign::rounded, 64, QFont::DemiBold, 72);
    for (const QString& word :
         {QStringLiteral("hello"), QStringLiteral("olá"), QStringLiteral("привет"), QStringLiteral("こんにちは"),
          QStringLiteral("안녕하세요"), QStringLiteral("你好"), QStringLiteral("مرحبا"), QStringLiteral("नमस्ते")}) {
        SCOPED_TRACE(word.toStdString());
        const QFont font = FontDesigns::forText(plain, word);
        QImage image(600, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, word);
        painter.end();
        const QFontMetricsF metrics(font);
        for (const char32_t c : QStringView(word).toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c))
                << "no font has U+" << std::hex << uint32_t(c) << "; scripts/deps.sh installs the greeting's fonts";
    }
    EXPECT_EQ(FontDesigns::forText(plain, "hello").families(), plain.families());
    EXPECT_EQ(FontDesigns::forText(plain, "привет").families(), plain.families()) << "DejaVu has Cyrillic";
    EXPECT_NE(FontDesigns::forText(plain, "नमस्ते").families().value(0), "DejaVu Sans");
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList()) << warnings.join('\n').toStdString();
}
