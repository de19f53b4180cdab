#pragma once

#include "platform/screens/Screens.h"

// The displays as they are set: by tests and the scenario harness, or by
// Qt's view of the real displays when the program follows it.
class SimScreens final : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;

    QList<ScreenInfo> all() const override { return m_screens; }
    // The screen marked main, else the first.
    std::optional<ScreenInfo> main() const override;
    // Replaces the list and posts the screen-parameters change; `mainID`
    // marks the main screen (none: the first).
    void setScreens(QList<ScreenInfo> screens, std::optional<quint32> mainID = std::nullopt);

    // Takes the screens from Qt (the program on a real display), converting
    // to y-up coordinates; `primary` gets the number of Qt's primary screen.
    static QList<ScreenInfo> fromQt(std::optional<quint32>* primary = nullptr);
    // Takes the screens from Qt now and again whenever a display is added,
    // removed or changes its geometry (the program on a real display).
    void followQt();

private:
    QList<ScreenInfo> m_screens;
    std::optional<quint32> m_mainID;
};
