#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTransform>

// A record of the texts a frame draws, so a check can read a picture's words
// exactly. Recording is switched on for one paint device on one thread, for
// as long as a Recording lives; text drawing elsewhere costs one test of a
// thread-local pointer.
class DrawnTexts {
public:
    struct Text {
        QString text;    // as drawn (cut short when it did not fit)
        QString full;    // the whole text asked for
        QRectF rect;     // the line's rectangle on the device
        double points;   // the font size in the island's points
        int weight = 0;  // QFont::Weight
        double opacity = 1;
        QColor colour;  // the ink, opaque (its own opacity is in `opacity`)
    };

    // Records every text drawn onto `device` on this thread while it lives.
    // Recordings do not nest: the newest one wins until it ends.
    class Recording {
    public:
        Recording(DrawnTexts& texts, const QPaintDevice* device);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        DrawnTexts* m_previous;
        const QPaintDevice* m_previousDevice;
    };

    // A frame drawn first into an image of its own and then laid on the
    // recorded device at `offset` with `opacity`: while it lives, texts drawn
    // into `layer` are recorded as they land on the device.
    class Layer {
    public:
        Layer(const QPainter& onto, const QPaintDevice* layer, QPointF offset, double opacity);
        ~Layer();
        Layer(const Layer&) = delete;
        Layer& operator=(const Layer&) = delete;

    private:
        bool m_active = false;
        const QPaintDevice* m_previousDevice = nullptr;
        QTransform m_previousTransform;
        double m_previousOpacity = 1;
    };

    // Called by whatever draws a line of text; does nothing unless a
    // recording is on for the painter's device.
    static void note(const QPainter& painter, const QRectF& rect, const QString& shown, const QString& full,
                     const QFont& font, const QColor& colour);

    // Whether texts drawn with `painter` are being recorded: a picture kept
    // from an earlier frame and drawn again would leave its texts out.
    static bool recordsOnto(const QPainter& painter);

    const QList<Text>& texts() const { return m_texts; }

private:
    QList<Text> m_texts;
};
