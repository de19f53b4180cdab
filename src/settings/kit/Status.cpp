/*
 * Draws a status line, a coloured dot followed by a text, both of which can be changed later. The
 * flag is held twice, in m_ok for the property and in the dot for painting, so the constructor and
 * set() write both.
 */
#include "settings/kit/Status.h"

#include "settings/kit/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace SettingsKit {

class Status::Dot : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(kDot, kDot); }
    // A plain field: writing it repaints nothing, which is why set() calls update() on the dot
    // afterwards.
    bool ok = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ok ? green() : orange());
        painter.drawEllipse(QRectF(0, 0, kDot, kDot));
    }
};

Status::Status(bool ok, const QString& text, QWidget* parent)
    : QWidget(parent), m_ok(ok), m_dot(new Dot(this)), m_text(new QLabel(text, this)) {
    setProperty("kind", QStringLiteral("status"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    m_dot->ok = ok;
    m_text->setFont(SettingsKit::font(12));
    line->addWidget(m_dot, 0, Qt::AlignVCenter);
    line->addWidget(m_text, 0, Qt::AlignVCenter);
    // Takes the spare width, so the dot and the text stay together at the leading edge.
    line->addStretch(1);
}

QString Status::text() const { return m_text->text(); }

void Status::set(bool ok, const QString& text) {
    m_ok = ok;
    m_dot->ok = ok;
    m_dot->update();
    m_text->setText(text);
}

}  // namespace SettingsKit
