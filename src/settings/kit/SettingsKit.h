#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include <functional>

class QWidget;
class SettingsState;

// What the small views every settings pane is built from share (the views
// are in kit/), so that all panes look and behave alike: a titled row with
// its control and an optional note, a heading, a status line with a coloured
// dot, the scrolling pane itself, and the controls (a switch, segments, a
// pop-up). Panes keep no state of their own: each control reads its value
// afresh at every sync() from where the value lives and writes it straight
// back there. Main thread only.
namespace SettingsKit {

// The system font at `points` layout points.
QFont font(double points, QFont::Weight weight = QFont::Normal);
// Text in the secondary style: the palette's text, faded.
QColor secondary(const QPalette& palette);
// The status dot's colours.
QColor green();
QColor orange();

// A Boolean a control shows and sets.
struct Binding {
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// Sets `widget`'s text in the secondary style.
void paintSecondary(QWidget& widget);

// `binding`, whose setter then makes `state` announce a change: for a switch
// whose value the state does not hold (a setting, a hook's answer), so it is
// drawn again with what its getter now reads right after it is flipped.
Binding redraws(Binding binding, SettingsState& state);

}  // namespace SettingsKit
