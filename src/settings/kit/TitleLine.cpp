/*
 * Lays out a title and an optional control so that their first lines of text share a baseline.
 * place() works out both tops and the line's height from size hints; sizeHint() reports that
 * height and setGeometry() applies the tops, so the two agree only while both go through place().
 * firstBaseline() supplies the baselines and calls itself for the members of a group. Either item
 * can become null through takeAt(), hence the checks before use.
 */
#include "settings/kit/TitleLine.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidgetItem>

#include <algorithm>

namespace SettingsKit {

namespace {

// The baseline of one line of `widget`'s font centred in `height`, as the
// styles draw a control's text.
int centredBaseline(const QWidget& widget, int height) {
    const QFontMetrics fm(widget.font());
    // A font 16 high with an ascent of 12, in a height of 24, gives (24 - 16) / 2 + 12 = 16.
    return (height - fm.height()) / 2 + fm.ascent();
}

}  // namespace

TitleLine::TitleLine(QLabel* title, QWidget* control) : m_title(new QWidgetItem(title)) {
    setContentsMargins(0, 0, 0, 0);
    // Only makes the widget a child. addWidget() would hand an item to addItem(), which deletes
    // what it gets.
    addChildWidget(title);
    if (control) {
        addChildWidget(control);
        m_control = new QWidgetItem(control);
    }
}

// Frees the layout items, not the widgets, which belong to their parent.
TitleLine::~TitleLine() {
    delete m_title;
    delete m_control;
}

std::optional<int> TitleLine::firstBaseline(const QWidget& widget) {
    // The hint's height, not the current one, so the answer does not depend on a geometry this
    // layout is still working out.
    const int height = widget.sizeHint().height();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty()) return std::nullopt;
        const QMargins margins = label->contentsMargins();
        if (label->alignment() & Qt::AlignTop) return margins.top() + QFontMetrics(label->font()).ascent();
        return margins.top() + centredBaseline(widget, height - margins.top() - margins.bottom());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text().isEmpty() ? std::nullopt : std::optional(centredBaseline(widget, height));
    if (qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget))
        return centredBaseline(widget, height);
    // A group (segments, a column of checkboxes): its first shown member's,
    // where its layout puts it.
    const QLayout* layout = widget.layout();
    if (!layout) return std::nullopt;
    int top = layout->contentsMargins().top();
    const bool column = qobject_cast<const QBoxLayout*>(layout) &&
                        static_cast<const QBoxLayout*>(layout)->direction() == QBoxLayout::TopToBottom;
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget* member = layout->itemAt(i)->widget();
        // widget() is null for spacers and nested layouts. isHidden() is used because isVisible()
        // is also false for a member whose window has not been shown yet.
        if (!member || member->isHidden()) continue;
        if (const auto baseline = firstBaseline(*member)) {
            if (column) return top + *baseline;
            // Members of a row are centred on it.
            return (height - member->sizeHint().height()) / 2 + *baseline;
        }
        // Passes a member without text: with no margin, one 17 high and a spacing of 6 put the
        // next member's top at 23.
        if (column) top += member->sizeHint().height() + layout->spacing();
    }
    return std::nullopt;
}

TitleLine::Placement TitleLine::place() const {
    if (!m_title) return {};
    const int titleHeight = m_title->sizeHint().height();
    // A hidden control makes its item empty and takes no part in the height.
    if (!m_control || m_control->isEmpty()) return {0, 0, titleHeight};
    const int controlHeight = m_control->sizeHint().height();
    const QWidget& title = *m_title->widget();
    // An empty title stands on its bottom edge.
    const int titleBaseline = firstBaseline(title).value_or(titleHeight);
    // A control without text: its centre on the centre of the title's first line.
    const QFontMetrics fm(title.font());
    // With a control 17 high and a title font of height 16 and ascent 12 this is 8 + 12 - 8 = 12,
    // the title's own baseline, so the two centres meet.
    const int controlBaseline =
        firstBaseline(*m_control->widget()).value_or(controlHeight / 2 + fm.ascent() - fm.height() / 2);
    // The larger baseline wins, so neither top is negative: 12 for the title and 16 for the
    // control give tops of 4 and 0.
    const int line = std::max(titleBaseline, controlBaseline);
    Placement placement{line - titleBaseline, line - controlBaseline, 0};
    placement.height = std::max(placement.titleTop + titleHeight, placement.controlTop + controlHeight);
    return placement;
}

QSize TitleLine::sizeHint() const {
    int width = m_title ? m_title->sizeHint().width() : 0;
    if (m_control && !m_control->isEmpty()) width += kGap + m_control->sizeHint().width();
    return {width, place().height};
}

QSize TitleLine::minimumSize() const { return sizeHint(); }

void TitleLine::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const Placement placement = place();
    if (m_title) m_title->setGeometry(QRect(rect.topLeft() + QPoint(0, placement.titleTop), m_title->sizeHint()));
    if (m_control && !m_control->isEmpty()) {
        const QSize control = m_control->sizeHint();
        // QRect::right() is left + width - 1, hence the + 1: in a line from 0, 200 wide, a control
        // 30 wide starts at 170.
        m_control->setGeometry(
            QRect(QPoint(rect.right() + 1 - control.width(), rect.top() + placement.controlTop), control));
    }
}

void TitleLine::addItem(QLayoutItem* item) {
    // Its two members are given at construction.
    delete item;
}

QList<QLayoutItem*> TitleLine::items() const {
    QList<QLayoutItem*> all;
    if (m_title) all.append(m_title);
    if (m_control) all.append(m_control);
    return all;
}

// value() gives null past the end, which is how callers walking a QLayout know to stop.
QLayoutItem* TitleLine::itemAt(int index) const { return items().value(index); }

// Hands the item over to the caller and forgets it, so the destructor does not free it a second
// time.
QLayoutItem* TitleLine::takeAt(int index) {
    QLayoutItem* taken = items().value(index);
    if (taken == m_title) m_title = nullptr;
    if (taken == m_control) m_control = nullptr;
    return taken;
}

int TitleLine::count() const { return int(items().size()); }

}  // namespace SettingsKit
