#pragma once

#include "platform/screens/WindowServer.h"

#include <QHash>
#include <QString>

// The window server as tests read it: each window's level, collection
// behaviour, shadow, mouse and how often it was ordered front and out, by
// the window's object name. Ordering front also shows the window and
// ordering out hides it, as the desktop would.
class SimWindowServer final : public WindowServer {
public:
    struct Window {
        int level = 0;
        int behavior = 0;
        bool hasShadow = true;
        bool ignoresMouse = false;
        int orderedFront = 0;
        int orderedOut = 0;
    };

    void setLevel(QWidget& window, int level) override;
    void setCollectionBehavior(QWidget& window, int behavior) override;
    void setHasShadow(QWidget& window, bool shadow) override;
    void setIgnoresMouseEvents(QWidget& window, bool ignores) override;
    void orderFront(QWidget& window) override;
    void orderOut(QWidget& window) override;

    // What was recorded for the window of that object name (the defaults when nothing).
    Window window(const QString& objectName) const { return m_windows.value(objectName); }

    // A desktop with or without a compositor (with one by default).
    void setBlendsClearPixels(bool blends) { m_blends = blends; }
    bool blendsClearPixels() const override { return m_blends; }

private:
    QHash<QString, Window> m_windows;
    bool m_blends = true;
};
