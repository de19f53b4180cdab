#pragma once

#include "model/ClipboardControl.h"

#include <QObject>

class IslandModel;
class UserDefaults;

// The clipboard controller. It holds the live model strongly; the model links back weakly.
class ClipboardController : public QObject, public ClipboardControl {
    Q_OBJECT
public:
    // Starts polling at once when "clipboardHistory" is on.
    ClipboardController(IslandModel& model, const UserDefaults& defaults, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Starts watching the clipboard.
    void start();
    // Stops watching and empties the model's clipboard list.
    void stop();

    bool isPolling() const { return m_polling; }

private:
    IslandModel& m_model;
    bool m_polling = false;
};
