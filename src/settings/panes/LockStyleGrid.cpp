/*
 * Lays out one cell per style, with all cells drawing through the one m_thumb. A click goes out as
 * picked() and nothing is stored here. The owner answers through showChoice(), which settles the
 * checked cell, the look and the dimming.
 */
#include "settings/panes/LockStyleGrid.h"

#include <QGridLayout>
#include <QSignalBlocker>

LockStyleGrid::LockStyleGrid(LockStyleThumb::Covers covers, CoverFlip& flip, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_thumb(std::move(covers)) {
    setObjectName(QStringLiteral("lock.styles"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kSpacing);
    int index = 0;
    for (const LockScreenStyle style : LockScreenStyles::all()) {
        auto* cell = new LockStyleCell(style, m_thumb, flip, clock, this);
        // Filled row by row: with three columns, index 4 lands in row 1, column 1.
        grid->addWidget(cell, index / kColumns, index % kColumns);
        connect(cell, &LockStyleCell::clicked, this, [this, style] { emit picked(style); });
        m_cells.append(cell);
        ++index;
    }
    for (int column = 0; column < kColumns; ++column) grid->setColumnStretch(column, 1);
    // A cover that arrives, or a cover change that begins or ends, shows in
    // every miniature drawn before.
    connect(&m_thumb, &LockStyleThumb::changed, this, [this] {
        for (LockStyleCell* cell : m_cells) cell->forget();
    });
}

LockStyleCell* LockStyleGrid::cell(LockScreenStyle style) const {
    for (LockStyleCell* cell : m_cells)
        if (cell->style() == style) return cell;
    // No cell has this style; callers must expect null.
    return nullptr;
}

void LockStyleGrid::showChoice(LockScreenStyle chosen, const LockStyleCell::Look& look, bool dimmed) {
    for (LockStyleCell* cell : m_cells) {
        cell->setLook(look);
        cell->setDimmed(dimmed);
        // Showing a choice is not making one: this cell's toggled() stays silent, and setChecked()
        // does not send clicked(), so picked() is not emitted.
        const QSignalBlocker blocker(cell);
        // Checking one unchecks the other in the group: two cells repaint.
        if (cell->style() == chosen) cell->setChecked(true);
    }
}
