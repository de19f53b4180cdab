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
    // False for a display the desktop gives no number: the lock screen's
    // windows, glow and click mapping skip it (its displayID is then only
    // this program's own handle).
    bool isNumbered = true;
    QString name;                             // the display's localized name
    QRectF frame;                             // whole display, y up
    double safeAreaTop = 0;                   // top safe-area inset (the menu bar beside a notch)
    std::optional<QRectF> auxiliaryTopLeft;   // area left of the notch, y up
    std::optional<QRectF> auxiliaryTopRight;  // area right of the notch, y up
    bool isBuiltIn = false;
    double backingScale = 1;  // pixels per point of the frame
    // The part of the frame windows may use (without the menu bar and any
    // dock or panel), y up; none: the frame less safeAreaTop.
    std::optional<QRectF> visibleFrame;

    QRectF visible() const {
        return visibleFrame.value_or(QRectF(frame.x(), frame.y(), frame.width(), frame.height() - safeAreaTop));
    }

    bool operator==(const ScreenInfo&) const = default;
};

// The connected displays, first screen first, and their changes. Main thread.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty when no display is connected (or none can be read).
    virtual QList<ScreenInfo> all() const = 0;
    // Nothing when no connected display has this identifier.
    std::optional<ScreenInfo> byID(quint32 displayID) const;
    // The main display (the one the desktop puts first: its primary screen);
    // nothing when no display is connected.
    virtual std::optional<ScreenInfo> main() const;

signals:
    void changed();
};
