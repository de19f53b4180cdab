#include "settings/panes/FaceUnlockStep.h"

#include "settings/kit/DoneMark.h"
#include "settings/kit/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FaceUnlockStep::FaceUnlockStep(const QString& title, const QString& buttonTitle, std::function<void()> run,
                               QWidget* parent)
    : QWidget(parent),
      m_mark(new SettingsKit::DoneMark(kPoints, this)),
      m_title(new QLabel(title, this)),
      m_button(new QPushButton(buttonTitle, this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    m_title->setFont(SettingsKit::font(kPoints));
    m_title->setTextFormat(Qt::PlainText);
    m_button->setFont(SettingsKit::font(kPoints));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QPushButton::clicked, this, [run = std::move(run)] {
        if (run) run();
    });
    line->addWidget(m_mark, 0, Qt::AlignVCenter);
    line->addWidget(m_title, 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(m_button, 0, Qt::AlignVCenter);
}

QString FaceUnlockStep::title() const { return m_title->text(); }

bool FaceUnlockStep::isDone() const { return m_mark->done(); }

QString FaceUnlockStep::symbol() const { return m_mark->symbol(); }

void FaceUnlockStep::setDone(bool done) {
    m_mark->setDone(done);
    // A done line has nothing left to do.
    m_button->setVisible(!done);
}
