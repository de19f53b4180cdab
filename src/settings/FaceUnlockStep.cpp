/*
 * Lays out one line of a set of steps: a drawn mark, a title and a button that runs the caller's
 * function. What varies hangs on one flag: symbol() and the mark's colour are both worked out from
 * it at each paint, and setDone() changes it and brings the button and the mark into line.
 */
#include "settings/FaceUnlockStep.h"

#include "settings/SettingsKit.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

// The tick or the ring, in a square as wide as the symbol at 12 pt.
class FaceUnlockStep::Mark : public QWidget {
public:
    explicit Mark(FaceUnlockStep& line) : QWidget(&line), m_line(line) {
        // Rounded up, since a widget's size is whole numbers and a side cut down would clip the
        // symbol's edge.
        const int side = int(std::ceil(Symbols::side(kPoints)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_line.isDone() ? SettingsKit::green() : SettingsKit::secondary(palette());
        Symbols::draw(painter, m_line.symbol(), QRectF(rect()).center(), kPoints, colour);
    }

private:
    FaceUnlockStep& m_line;
};

FaceUnlockStep::FaceUnlockStep(const QString& title, const QString& buttonTitle, std::function<void()> run,
                               QWidget* parent)
    : QWidget(parent),
      m_mark(new Mark(*this)),
      m_title(new QLabel(title, this)),
      m_button(new QPushButton(buttonTitle, this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    m_title->setFont(SettingsKit::font(kPoints));
    m_title->setTextFormat(Qt::PlainText);
    m_button->setFont(SettingsKit::font(kPoints));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The connection owns the function from here on and ends with this widget; with an empty
    // function a click does nothing.
    connect(m_button, &QPushButton::clicked, this, [run = std::move(run)] {
        if (run) run();
    });
    line->addWidget(m_mark, 0, Qt::AlignVCenter);
    line->addWidget(m_title, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(m_button, 0, Qt::AlignVCenter);
}

QString FaceUnlockStep::title() const { return m_title->text(); }

QString FaceUnlockStep::symbol() const {
    return m_done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

void FaceUnlockStep::setDone(bool done) {
    m_done = done;
    // A done line has nothing left to do.
    m_button->setVisible(!done);
    // The mark keeps no copy of the flag, so without this repaint the old symbol and colour would
    // stay on screen.
    m_mark->update();
}
