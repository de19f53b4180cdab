#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "settings/panes/LockStyleCell.h"
#include "settings/preview/LockStyleThumb.h"

#include <QList>
#include <QWidget>

class Clock;
class CoverFlip;

// The Lock Screen pane's grid of styles: one cell per style in the order the
// settings offer them, three equal columns 12 points apart, rows 12 apart,
// all through one miniature drawer (so each cover it draws is kept). It
// shows what it is told; a click on a cell hands its style to picked(),
// dimmed or not. Main thread only.
class LockStyleGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kSpacing = 12;

    // `flip` (the island's cover change) and `clock` must outlive the grid.
    LockStyleGrid(LockStyleThumb::Covers covers, CoverFlip& flip, const Clock& clock, QWidget* parent = nullptr);

    // Checks the chosen style's cell, gives every cell the look and dims them
    // all or none; only what changed is painted again.
    void showChoice(LockScreenStyle chosen, const LockStyleCell::Look& look, bool dimmed);

    const QList<LockStyleCell*>& cells() const { return m_cells; }
    LockStyleCell* cell(LockScreenStyle style) const;

signals:
    void picked(LockScreenStyle style);

private:
    LockStyleThumb m_thumb;
    QList<LockStyleCell*> m_cells;
};
