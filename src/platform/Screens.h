#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

// One display as the island sees it. Frames use the desktop's global screen
// coordinates: origin at the bottom-left of the first screen, y pointing up.
struct ScreenInfo {
    quint32 displayID = 0;
    QString name;                              // the display's localized name
    QRectF frame;                              // whole display, y up
    double safeAreaTop = 0;                    // top safe-area inset (the menu bar beside a notch)
    std::optional<QRectF> auxiliaryTopLeft;    // area left of the notch, y up
    std::optional<QRectF> auxiliaryTopRight;   // area right of the notch, y up
    bool isBuiltIn = false;

    bool operator==(const ScreenInfo&) const = default;
};

// The connected displays, first screen first, and their changes.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QList<ScreenInfo> all() const { return m_screens; }
    std::optional<ScreenInfo> byID(quint32 displayID) const;
    // Replaces the list and posts the screen-parameters change.
    void setScreens(QList<ScreenInfo> screens);

    // Takes the screens from Qt (the program on a real display), converting to y-up coordinates.
    static QList<ScreenInfo> fromQt();
    // Takes the screens from Qt now and again whenever a display is added,
    // removed or changes its geometry (the program on a real display).
    void followQt();

signals:
    void changed();

private:
    QList<ScreenInfo> m_screens;
};
