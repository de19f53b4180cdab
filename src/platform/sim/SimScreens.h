#pragma once

#include "platform/Screens.h"

// The displays as they are set: by tests and the scenario harness, or by
// Qt's view of the real displays when the program follows it.
class SimScreens final : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;

    QList<ScreenInfo> all() const override { return m_screens; }
    // Replaces the list and posts the screen-parameters change.
    void setScreens(QList<ScreenInfo> screens);

    // Takes the screens from Qt (the program on a real display), converting to y-up coordinates.
    static QList<ScreenInfo> fromQt();
    // Takes the screens from Qt now and again whenever a display is added,
    // removed or changes its geometry (the program on a real display).
    void followQt();

private:
    QList<ScreenInfo> m_screens;
};
