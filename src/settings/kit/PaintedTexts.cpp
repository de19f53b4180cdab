/*
 * Collects the words drawn during one paint and, when the frame ends, stores them in a child
 * object of the widget, where of() finds them until the next paint replaces them.
 */
#include "settings/kit/PaintedTexts.h"

#include <QObject>
#include <QPainter>
#include <QWidget>

namespace SettingsKit::PaintedTexts {

namespace {

// The last frame's words, a child of the view that drew them.
class Kept : public QObject {
public:
    explicit Kept(QWidget& widget) : QObject(&widget) {}
    // Kept declares no Q_OBJECT, so qobject_cast can't be used to find it.
    static Kept* in(const QWidget& widget) {
        for (QObject* child : widget.children())
            if (auto* kept = dynamic_cast<Kept*>(child)) return kept;
        return nullptr;
    }
    QList<DrawnTexts::Text> texts;
};

}  // namespace

Frame::Frame(QWidget& widget, const QPainter& painter) : m_widget(widget), m_recording(m_texts, painter.device()) {}

Frame::~Frame() {
    Kept* kept = Kept::in(m_widget);
    if (!kept) kept = new Kept(m_widget);
    kept->texts = m_texts.texts() + m_earlier;
}

void Frame::also(const DrawnTexts& earlier, QPointF at, double opacity) {
    for (DrawnTexts::Text text : earlier.texts()) {
        text.rect.translate(at);
        // Opacities multiply: a word at 0.5 in a picture laid at 0.5 is listed at 0.25.
        text.opacity *= opacity;
        m_earlier.append(text);
    }
}

const QList<DrawnTexts::Text>* of(const QWidget& widget) {
    const Kept* kept = Kept::in(widget);
    return kept ? &kept->texts : nullptr;
}

}  // namespace SettingsKit::PaintedTexts
