#include "widgets/ClipboardController.h"

#include "model/IslandModel.h"
#include "platform/Host.h"
#include "platform/UserDefaults.h"

ClipboardController::ClipboardController(IslandModel& model, QObject* parent) : QObject(parent), m_model(model) {
    if (Host::current().defaults().boolean(QStringLiteral("clipboardHistory"), false)) start();
}

// Reading the clipboard comes with the clipboard history.
void ClipboardController::start() { m_polling = true; }

void ClipboardController::stop() {
    m_polling = false;
    m_model.setClips({});
}
