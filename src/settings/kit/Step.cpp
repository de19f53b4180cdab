/*
 * Builds one row of a tick, a title with its explanation, and an action button. The constructor
 * creates the widgets and the click handler once and ends by calling set(), so the first display
 * and later updates take the same path. set() leaves the title and the action alone; they stay
 * fixed for the row's life.
 */
#include "settings/kit/Step.h"

#include "settings/kit/DoneMark.h"
#include "settings/kit/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SettingsKit {

Step::Step(const QString& title, const QString& why, bool done, const std::optional<QString>& button,
           std::function<void()> run, QWidget* parent)
    : QWidget(parent),
      m_tick(new DoneMark(kIconPoints, this)),
      m_title(new QLabel(title, this)),
      m_why(new QLabel(this)),
      m_button(new QPushButton(this)) {
    setProperty("kind", QStringLiteral("step"));
    m_tick->setProperty("kind", QStringLiteral("tick"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    line->addWidget(m_tick, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextSpacing);
    m_title->setFont(SettingsKit::font(kTitlePoints, QFont::Medium));
    m_title->setTextFormat(Qt::PlainText);
    m_why->setFont(SettingsKit::font(kWhyPoints));
    m_why->setTextFormat(Qt::PlainText);
    m_why->setWordWrap(true);
    paintSecondary(*m_why);
    texts->addWidget(m_title);
    texts->addWidget(m_why);
    // The stretch factor of 1 gives the spare width to the texts, which holds the button at the
    // trailing edge and lets the explanation wrap late.
    line->addLayout(texts, 1);

    m_button->setFont(SettingsKit::font(kTitlePoints));
    line->addWidget(m_button, 0, Qt::AlignTop);
    // The handler owns the moved callback; with an empty one a click does nothing.
    connect(m_button, &QPushButton::clicked, this, [run = std::move(run)] {
        if (run) run();
    });
    set(why, done, button);
}

void Step::set(const QString& why, bool done, const std::optional<QString>& button) {
    m_done = done;
    // Comes before symbol() is read below, so the recorded symbol belongs to the new state.
    m_tick->setDone(done);
    // The status icon's "text" is the symbol it draws, so a window's record
    // tells a ticked row from an open one.
    m_tick->setProperty("text", m_tick->symbol());
    m_why->setText(why);
    // Without a new title the button keeps its old one, which is not seen because the next step
    // hides the button.
    if (button) m_button->setText(*button);
    m_button->setVisible(button.has_value() && !done);
}

void Step::setNames(const QString& name) {
    setObjectName(name + QStringLiteral(".row"));
    m_button->setObjectName(name);
    m_why->setObjectName(name + QStringLiteral(".why"));
    m_tick->setObjectName(name + QStringLiteral(".tick"));
}

QString Step::title() const { return m_title->text(); }

QString Step::why() const { return m_why->text(); }

}  // namespace SettingsKit
