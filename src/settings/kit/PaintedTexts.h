#pragma once

#include "ui/text/DrawnTexts.h"

#include <QList>
#include <QPointF>

class QPainter;
class QWidget;

namespace SettingsKit {

// The words a view of the settings' own paints (a sidebar row, a length's
// circle, the guide, the greeting, the preview stage), kept on the view as
// its last frame drew them, so a window's snapshot record can list them as
// it lists a label's. A view that paints words holds a Frame for its paint:
// one list per view, replaced at each paint, nothing else kept.
namespace PaintedTexts {

// Records what `painter` draws on `widget` while it lives, then keeps it as
// the widget's last frame.
class Frame {
public:
    Frame(QWidget& widget, const QPainter& painter);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Words drawn earlier into a picture the frame lays at `at` with
    // `opacity` (a miniature kept between paints).
    void also(const DrawnTexts& earlier, QPointF at, double opacity);

private:
    QWidget& m_widget;
    DrawnTexts m_texts;
    QList<DrawnTexts::Text> m_earlier;
    DrawnTexts::Recording m_recording;
};

// The words `widget` drew in its last frame, in the widget's coordinates;
// none when it keeps none.
const QList<DrawnTexts::Text>* of(const QWidget& widget);

}  // namespace PaintedTexts

}  // namespace SettingsKit
