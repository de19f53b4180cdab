#pragma once

#include "settings/preview/IslandPreview.h"
#include "settings/preview/LockStyleThumb.h"

#include <QImage>
#include <QWidget>

class CardPainters;
class Clock;
class DrawnTexts;
class PreviewDirector;
class UserDefaults;

// The dark panel at the top of a settings section: its director's island,
// drawn by the island's own view and painters, scaled down and hanging from
// the panel's top edge as the island hangs from the screen's; for the lock
// screen, the chosen style's miniature beside its name and description.
// Coming on screen starts the director's loop, leaving it stops the loop.
// It reads the island's style and auto-hide (and the lock screen's style and
// font) each time it is drawn, and writes nothing. Main thread only.
class PreviewStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 132;
    static constexpr double kRadius = 12;
    // The island is laid out in this host, then scaled about its top centre.
    static constexpr QSize kIslandHost{760, 260};
    static constexpr double kIslandScale = 0.62;

    // `director`, `cards`, `defaults` and `clock` must outlive the stage;
    // `covers` makes the cover views of the lock screen's miniature (the
    // program's over its image cache).
    PreviewStage(PreviewDirector& director, const CardPainters& cards, const UserDefaults& defaults, Clock& clock,
                 LockStyleThumb::Covers covers, QWidget* parent = nullptr);
    ~PreviewStage() override;

    // The stage at frame time t, `width` points wide and 132 high; with
    // `texts`, every text drawn is recorded there.
    QImage picture(double width, double t, DrawnTexts* texts = nullptr);
    // Draws the stage into `area` (132 points high) at frame time t.
    void paintStage(QPainter& painter, const QRectF& area, double t);

    // The dynamic property listing the texts the last frame on screen drew
    // (a QStringList), for whoever reads the window from outside.
    static constexpr const char* kDrawnTexts = "drawnTexts";

    // The width the settings window gives the stage at its ideal size.
    static constexpr double kIdealWidth = 522;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintIsland(QPainter& painter, const QRectF& area, double t);
    void paintLockScreen(QPainter& painter, const QRectF& area, double t);
    // Asks for the next frame while the island or the miniature moves.
    void scheduleFrame(double t);

    PreviewDirector& m_director;
    const UserDefaults& m_defaults;
    Clock& m_clock;
    IslandPreview m_island;
    LockStyleThumb m_thumb;
    bool m_framePending = false;
};
