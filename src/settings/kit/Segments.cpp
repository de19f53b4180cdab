/*
 * Shows a strip of checkable buttons, each carrying its tag as a dynamic property. A click and
 * choose() both go through a button's clicked signal to chosen(), whereas setTag() changes the
 * checks silently. The button group keeps the user to one checked segment, and m_buttons keeps the
 * order in which segments were added.
 */
#include "settings/kit/Segments.h"

#include "settings/kit/SettingsKit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace SettingsKit {

Segments::Segments(QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    // What a record of the window calls it.
    setProperty("kind", QStringLiteral("segments"));
    m_group->setExclusive(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QAbstractButton* Segments::addSegment(const QString& tag, const QString& title) {
    auto* button = new QToolButton(this);
    button->setText(title);
    button->setCheckable(true);
    button->setProperty("tag", tag);
    button->setFont(SettingsKit::font(11));
    m_group->addButton(button);
    m_buttons.append(button);
    layout()->addWidget(button);
    // clicked also fires for the segment already checked, so chosen() can repeat the current tag.
    connect(button, &QToolButton::clicked, this, [this, tag] { emit chosen(tag); });
    return button;
}

QStringList Segments::tags() const {
    QStringList tags;
    for (const auto* button : m_buttons) tags.append(button->property("tag").toString());
    return tags;
}

QString Segments::tag() const {
    const QAbstractButton* checked = m_group->checkedButton();
    return checked ? checked->property("tag").toString() : QString();
}

void Segments::setTag(const QString& tag) {
    const QSignalBlocker blocker(this);
    // An exclusive group keeps one button checked: none is shown by letting
    // the group go for a moment.
    m_group->setExclusive(false);
    for (auto* button : m_buttons) {
        // Blocking the signals of the strip does not reach its children, so each button's toggled
        // signal is held back separately.
        const QSignalBlocker quiet(button);
        button->setChecked(button->property("tag").toString() == tag);
    }
    m_group->setExclusive(true);
}

bool Segments::choose(const QString& tag) {
    for (auto* button : m_buttons)
        if (button->property("tag").toString() == tag) {
            // A disabled button ignores click(), so the pick is reported as failed.
            if (!button->isEnabled()) return false;
            button->click();
            return true;
        }
    return false;
}

}  // namespace SettingsKit
