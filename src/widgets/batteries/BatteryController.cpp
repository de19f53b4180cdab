/*
 * Keeps the model's headphone readings up to date and decides when the battery card comes and
 * goes. The poll, the report's change notice and the burst after a device's arrival go through
 * refresh(), which publishes only a changed reading; showNow() runs the report itself and
 * publishes what it gets. A wired output needs no report and sets a reading without levels. Each
 * way of raising the card ends in show(), which owns the hide timer. Callbacks that answer later
 * hold a QPointer, so they do nothing once the controller is gone.
 */
#include "widgets/batteries/BatteryController.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "model/IslandModel.h"
#include "platform/machine/BluetoothReport.h"
#include "widgets/batteries/BluetoothBattery.h"

#include <QPointer>

namespace {

QString levelText(const std::optional<int>& percent) {
    return percent ? QString::number(*percent) : QStringLiteral("\u2013");
}

}  // namespace

BatteryController::BatteryController(IslandModel& model, Services services, QObject* parent)
    : QObject(parent), m_model(model), m_clock(services.clock), m_audio(services.audio), m_report(services.report) {
    // The baseline that devicesChanged() compares with; without it the first notice would take
    // devices already present for new arrivals.
    m_bluetoothOutputs = bluetoothAudioDevices();
    poll();
    connect(&m_audio, &AudioHardware::devicesChanged, this, &BatteryController::devicesChanged);
    // An output already chosen at launch never raises the card.
    m_lastOutput = m_audio.defaultOutputDevice();
    connect(&m_audio, &AudioHardware::defaultOutputChanged, this, &BatteryController::outputChanged);
    // A report that tells of new levels is read again at once, as a poll would.
    connect(&m_report, &BluetoothReport::changed, this, [this] { refresh([](bool) {}); });
}

void BatteryController::poll() {
    // The next poll is set only when this report has answered, so the interval runs from the
    // answer: a report taking 3 seconds puts the polls 23 seconds apart.
    refresh([self = QPointer(this)](bool) {
        if (!self) return;
        self->m_poll = self->m_clock.after(kPollInterval, [self] {
            if (self) self->poll();
        });
    });
}

// Must call `done` on every path while the controller lives, since the poll and the burst continue
// from it. `done` must not be empty here.
void BatteryController::refresh(std::function<void(bool raised)> done) {
    const std::optional<BatteryReading> old = m_model.battery();
    m_report.run([self = QPointer(this), old, done = std::move(done)](std::optional<QByteArray> output) {
        if (!self) return;
        const std::optional<BatteryReading> reading = output ? BluetoothBattery::parse(*output) : std::nullopt;
        if (reading == old) return done(false);
        // A failed run counts as no headphone: the next good one raises the card again.
        self->m_model.setBattery(reading);
        // Only a change of name raises the card: none to "A" or "A" to "B" does, "A" falling from
        // 80 to 79 is just published.
        if (!reading || (old && old->name == reading->name)) return done(false);
        self->m_model.setWired(std::nullopt);
        ScanLog::write(QStringLiteral("battery: %1 connected — L=%2 R=%3 case=%4")
                           .arg(LogText::oneLine(reading->name), levelText(reading->left), levelText(reading->right),
                                levelText(reading->caseLevel)));
        self->show();
        done(true);
    });
}

// Unlike refresh(), this raises the card even when the reading is the same as before, and accepts
// an empty `done`.
void BatteryController::showNow(std::function<void(bool found)> done) {
    m_report.run([self = QPointer(this), done = std::move(done)](std::optional<QByteArray> output) {
        if (!self) return;
        self->m_model.setBattery(output ? BluetoothBattery::parse(*output) : std::nullopt);
        const bool found = self->m_model.battery().has_value();
        if (found) {
            self->m_model.setWired(std::nullopt);
            self->show();
        }
        if (done) done(found);
    });
}

void BatteryController::devicesChanged() {
    const QSet<QString> now = bluetoothAudioDevices();
    // True only for an id not in the last set: {A} to {A, B} is an arrival, {A, B} to {A} is not,
    // but it is stored, so B's return counts again.
    const bool arrived = !(now - m_bluetoothOutputs).isEmpty();
    m_bluetoothOutputs = now;
    if (!arrived) return;
    ScanLog::write(QStringLiteral("battery: Bluetooth audio device arrived"));
    // Cancelling stops a pass still waiting for its pause; the new burst number makes a pass whose
    // report is still running drop its answer.
    m_burstPause.cancel();
    burstPass(++m_burst, 0);
}

void BatteryController::burstPass(quint64 burst, int pass) {
    if (burst != m_burst) return;
    refresh([self = QPointer(this), burst, pass](bool) {
        if (!self || burst != self->m_burst) return;
        // refresh() raises the card only for a new name, so a known headphone that arrives again
        // is shown from here.
        if (self->m_model.battery()) return self->show();
        // Passes count from 0, so the one numbered 9 is the tenth and last.
        if (pass + 1 >= kBurstPasses) return;
        self->m_burstPause = self->m_clock.after(kBurstPause, [self, burst, pass] {
            if (self) self->burstPass(burst, pass + 1);
        });
    });
}

void BatteryController::outputChanged() {
    const AudioDeviceID output = m_audio.defaultOutputDevice();
    if (output == m_lastOutput) return;
    // Stored before the wired test, so going from headphones to speakers and back raises the card
    // again.
    m_lastOutput = output;
    const auto name = wiredHeadphoneName(output);
    if (!name) return;
    ScanLog::write(QStringLiteral("battery: wired output ") + LogText::oneLine(*name));
    m_model.setWired(BatteryReading{*name, std::nullopt, std::nullopt, std::nullopt});
    show();
}

void BatteryController::show() {
    // Restarts the full time on each call: raised at 0 and again at 3 seconds, the card hides at
    // 7.
    m_hide.cancel();
    m_model.setShowsBattery(true);
    m_hide = m_clock.after(kShownFor, [self = QPointer(this)] {
        if (!self) return;
        self->m_model.setShowsBattery(false);
        // The wired reading goes with the card, while a Bluetooth reading stays in the model.
        self->m_model.setWired(std::nullopt);
    });
}

QSet<QString> BatteryController::bluetoothAudioDevices() const {
    QSet<QString> ids;
    for (const AudioDeviceID device : m_audio.devices()) {
        const auto transport = m_audio.transportType(device);
        if (transport != AudioTransport::Bluetooth && transport != AudioTransport::BluetoothLE) continue;
        const auto uid = m_audio.uid(device);
        // Arrivals are told apart by this id, so a device without one is left out.
        if (uid && !uid->isEmpty()) ids.insert(*uid);
    }
    return ids;
}

std::optional<QString> BatteryController::wiredHeadphoneName(AudioDeviceID device) const {
    const auto transport = m_audio.transportType(device);
    if (!transport) return std::nullopt;
    const auto name = m_audio.name(device);
    if (!name || name->isEmpty()) return std::nullopt;
    // Any USB output with a name counts, whatever it is called; a built-in one must have
    // "headphone" in its name.
    if (*transport == AudioTransport::USB) return *name;
    if (*transport == AudioTransport::BuiltIn && name->contains(QLatin1StringView("headphone"), Qt::CaseInsensitive))
        return QStringLiteral("Headphones");
    return std::nullopt;
}
