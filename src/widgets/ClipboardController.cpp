/*
 * Turns clipboard history on and off: construction starts it when the stored setting is on, with
 * off as the fallback, and stopping also clears the model's clips.
 */
#include "widgets/ClipboardController.h"

#include "base/SettingsKeys.h"
#include "model/IslandModel.h"

ClipboardController::ClipboardController(IslandModel& model, const UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_model(model) {
    if (Settings::clipboardHistory.read(defaults, false)) start();
}

// Reading the clipboard comes with the clipboard history.
void ClipboardController::start() { m_polling = true; }

void ClipboardController::stop() {
    m_polling = false;
    m_model.setClips({});
}
