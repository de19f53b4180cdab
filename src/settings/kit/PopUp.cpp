/*
 * Translates between a combo box's indexes and the tags held as item data. A user's pick and
 * choose() both pass through activated and come out as chosen, while setTag() moves the selection
 * silently.
 */
#include "settings/kit/PopUp.h"

#include "settings/kit/SettingsKit.h"

#include <QSignalBlocker>

namespace SettingsKit {

PopUp::PopUp(QWidget* parent) : QComboBox(parent) {
    setFont(SettingsKit::font(11));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(itemData(index).toString()); });
}

void PopUp::addChoice(const QString& tag, const QString& title) { addItem(title, tag); }

QString PopUp::tag() const { return currentData().toString(); }

void PopUp::setTag(const QString& tag) {
    const QSignalBlocker blocker(this);
    // findData() gives -1 for an unknown tag, which leaves nothing selected.
    setCurrentIndex(findData(tag));
}

bool PopUp::choose(const QString& tag) {
    const int index = findData(tag);
    if (index < 0 || !isEnabled()) return false;
    setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, so it is emitted here to reach chosen.
    emit activated(index);
    return true;
}

}  // namespace SettingsKit
