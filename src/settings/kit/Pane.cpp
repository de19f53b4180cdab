/*
 * Builds a scrolling column of rows and keeps its bound controls in step with values that live
 * elsewhere. Each bind function creates a control, routes its user signal to the caller's setter
 * and registers a reader through onSync(), which runs it at once and again at every sync(). A
 * reader holds the bare control pointer, so a bound control has to live as long as the pane is
 * synced. The bind functions do not place the control: it has no parent until the caller puts it
 * in a row or adds it.
 */
#include "settings/kit/Pane.h"

#include "settings/kit/PopUp.h"
#include "settings/kit/Segments.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Switch.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace SettingsKit {

Pane::Pane(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_rows->setSpacing(kSpacing);
    // Stays the last item and takes the spare height, so a short pane keeps its rows packed at the
    // top.
    m_rows->addStretch(1);
    setWidget(content);
    // The pane shows the window's own background.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

// The stretch sits at count() - 1: with two rows count() is 3, so the new view goes in at 2 and
// the stretch moves to 3.
void Pane::addView(QWidget* view) {
    // Above the closing stretch; shown at once, not at the layout's next turn.
    m_rows->insertWidget(m_rows->count() - 1, view);
    view->show();
}

void Pane::onSync(std::function<void()> read) {
    read();
    m_reads.append(std::move(read));
}

void Pane::sync() {
    for (const auto& read : m_reads) read();
}

Switch* Pane::bindSwitch(const QString& name, Binding binding) {
    auto* control = new Switch;
    control->setObjectName(name);
    // clicked comes from a user's click and not from setChecked(), so reading a value cannot reach
    // the setter this way.
    connect(control, &Switch::clicked, control, [set = binding.set](bool on) {
        if (set) set(on);
    });
    onSync([control, get = binding.get] {
        const QSignalBlocker blocker(control);
        // A binding without a getter shows as off.
        control->setChecked(get && get());
    });
    return control;
}

Segments* Pane::bindSegments(const QString& name, const QList<std::pair<QString, QString>>& choices,
                             std::function<QString()> get, std::function<void(const QString&)> set) {
    auto* control = new Segments;
    control->setObjectName(name);
    for (const auto& [tag, title] : choices) control->addSegment(tag, title);
    connect(control, &Segments::chosen, control, [set = std::move(set)](const QString& tag) {
        if (set) set(tag);
    });
    onSync([control, get = std::move(get)] { control->setTag(get ? get() : QString()); });
    return control;
}

PopUp* Pane::bindPopUp(const QString& name, const QList<std::pair<QString, QString>>& choices,
                       std::function<QString()> get, std::function<void(const QString&)> set) {
    auto* control = new PopUp;
    control->setObjectName(name);
    for (const auto& [tag, title] : choices) control->addChoice(tag, title);
    connect(control, &PopUp::chosen, control, [set = std::move(set)](const QString& tag) {
        if (set) set(tag);
    });
    onSync([control, get = std::move(get)] { control->setTag(get ? get() : QString()); });
    return control;
}

}  // namespace SettingsKit
