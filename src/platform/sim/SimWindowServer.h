#pragma once

#include "platform/WindowServer.h"

#include <QHash>
#include <QString>

// The window server as tests read it: each window's level, collection
// behaviour and how often it was ordered front, by the window's object name.
// Ordering front also shows the window, as the desktop would.
class SimWindowServer final : public WindowServer {
public:
    struct Window {
        int level = 0;
        int behavior = 0;
        int orderedFront = 0;
    };

    void setLevel(QWidget& window, int level) override;
    void setCollectionBehavior(QWidget& window, int behavior) override;
    void orderFront(QWidget& window) override;

    // What was recorded for the window of that object name (all zero when nothing).
    Window window(const QString& objectName) const { return m_windows.value(objectName); }

private:
    QHash<QString, Window> m_windows;
};
