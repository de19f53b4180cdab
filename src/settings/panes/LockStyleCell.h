#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "ui/text/DrawnTexts.h"

#include <QAbstractButton>
#include <QImage>
#include <QUrl>

#include <optional>

class Clock;
class CoverFlip;
class LockStyleThumb;

// One cell of the Lock Screen pane's grid of styles: a still miniature of
// the style 140 points wide, outlined in the accent colour while it is the
// chosen style, and its title under it. The cell is checkable, and checked
// while its style is the chosen one. The miniature is drawn once and kept
// until what it shows besides the style changes (the typeface, the cover,
// the cover change), so a new choice repaints only the two cells whose
// outline moves. Main thread only.
class LockStyleCell : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double kThumbWidth = 140;
    static constexpr double kSpacing = 6;
    static constexpr double kRadius = 7;
    static constexpr double kOutline = 2.5;
    static constexpr double kTitlePoints = 12;
    static constexpr double kDimmed = 0.45;
    static constexpr int kMinimumWidth = 10;

    // What the miniature shows besides its style.
    struct Look {
        LockScreenFont font = LockScreenFont::standard;
        std::optional<QUrl> cover;
        // Whether a cover change runs: a miniature drawn while it does is drawn again after.
        bool turning = false;
        bool operator==(const Look&) const = default;
    };

    // `thumb`, `flip` and `clock` must outlive the cell.
    LockStyleCell(LockScreenStyle style, LockStyleThumb& thumb, CoverFlip& flip, const Clock& clock,
                  QWidget* parent = nullptr);

    LockScreenStyle style() const { return m_style; }
    // A look unlike the last draws the miniature again.
    void setLook(const Look& look);
    // Drawn at 0.45 opacity, still clickable.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }
    // Forgets the kept miniature: the next paint draws it anew.
    void forget();
    // How many times the miniature was drawn.
    int renders() const { return m_renders; }

    QSize sizeHint() const override;
    // Columns give way down to 10 points on a narrow window; the miniature
    // then stays centred and is cut at the cell's edges.
    QSize minimumSizeHint() const override { return {kMinimumWidth, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    LockScreenStyle m_style;
    LockStyleThumb& m_thumb;
    CoverFlip& m_flip;
    const Clock& m_clock;
    Look m_look;
    bool m_dimmed = false;
    QImage m_picture;           // the kept miniature; null: to be drawn
    DrawnTexts m_pictureTexts;  // the words the kept miniature drew
    int m_renders = 0;
};
