/*
 * Turns presses of the media keys into level changes and cards. Each event from the tap goes to
 * handle(), which decodes it, lets act() change the level, reports the card and swallows the key.
 * An empty result at any stage means the key passes on to the system, so a failed change still
 * leaves the system its chance to act. m_tap is 0 whenever no tap is installed, and start(),
 * stop() and the destructor rely on that.
 */
#include "widgets/levels/MediaKeyTap.h"

#include "base/ScanLog.h"
#include "base/SettingsKeys.h"
#include "platform/input/Accessibility.h"
#include "platform/screens/SystemBrightness.h"
#include "platform/sound/AudioHardware.h"
#include "platform/sound/SystemVolume.h"

#include <algorithm>

namespace {

constexpr int kKeyDown = 10;

LevelHUD card(LevelHUD::Kind kind, float value, bool muted) { return LevelHUD{kind, value, muted, std::nullopt}; }

std::optional<LevelHUD> changeVolume(bool up, float step) {
    const auto current = SystemVolume::level();
    if (!current) return std::nullopt;
    // Not clamped here: the setter clamps, and the card shows the clamped level.
    const float wanted = *current + (up ? step : -step);
    if (!SystemVolume::setLevel(wanted)) return std::nullopt;
    // Turning the volume up is a wish to hear it; turning it down is not.
    if (up && SystemVolume::isMuted()) SystemVolume::setMuted(false);
    // At full volume a step up asks for 1.0625 and the card shows 1. The press still counts as
    // handled, so the key is swallowed at the end of the range too.
    return card(LevelHUD::Kind::volume, std::clamp(wanted, 0.0f, 1.0f), false);
}

std::optional<LevelHUD> toggleMute() {
    const bool muted = !SystemVolume::isMuted();
    if (!SystemVolume::setMuted(muted)) return std::nullopt;
    // An output that can be muted but whose volume can't be read still gets a card, with level 0.
    return card(LevelHUD::Kind::volume, SystemVolume::level().value_or(0.0f), muted);
}

std::optional<LevelHUD> changeBrightness(bool up, float step) {
    const auto functions = SystemBrightness::api();
    if (!functions || !functions->get || !functions->set) return std::nullopt;
    auto display = SystemBrightness::builtInDisplay();
    if (!display) return std::nullopt;
    float current = 0;
    // Both display calls answer 0 for success.
    if (functions->get(*display, &current) != 0) return std::nullopt;
    // The display may have gone while it was read.
    display = SystemBrightness::builtInDisplay();
    if (!display) return std::nullopt;
    const float level = std::clamp(current + (up ? step : -step), 0.0f, 1.0f);
    if (functions->set(*display, level) != 0) return std::nullopt;
    return card(LevelHUD::Kind::brightness, level, false);
}

}  // namespace

MediaKeyTap::~MediaKeyTap() {
    // The tap's callback holds a bare pointer to this object, so the tap must not outlive it.
    if (m_tap) m_taps.remove(m_tap);
}

void MediaKeyTap::start() {
    if (m_tap || !m_accessibility.isTrusted()) return;
    m_tap = m_taps.install([this](const SystemEvent& event) { return handle(event); });
    if (!m_tap) {
        ScanLog::write(QStringLiteral("keys: couldn't create the event tap"));
        return;
    }
    m_taps.setEnabled(m_tap, true);
    ScanLog::write(QStringLiteral("keys: watching volume and brightness"));
}

void MediaKeyTap::stop() {
    if (m_tap) {
        m_taps.setEnabled(m_tap, false);
        m_taps.remove(m_tap);
        // Clearing the ID lets start() install a new tap and keeps the destructor from removing
        // this one again.
        m_tap = 0;
    }
    ScanLog::write(QStringLiteral("keys: stopped"));
}

bool MediaKeyTap::isEnabled(const UserDefaults& defaults) { return Settings::mediaKeyHUD.read(defaults, true); }

std::optional<MediaKeyTap::Press> MediaKeyTap::decode(const SystemEvent& event) {
    if (event.type != EventTaps::kSystemDefined || event.subtype != kAuxControlButtons) return std::nullopt;
    // The key code sits in bits 16 to 31 and the key state in bits 8 to 15. For 0x00020A00 the
    // state is 0x0A, a key-down, and the code is 2, brightness up. The low byte is not read, so
    // the repeats of a held key each count as a press.
    const auto data = quint64(event.data1);
    const int state = int((data >> 8) & 0xFF);
    const quint64 code = (data >> 16) & 0xFFFF;
    if (state != kKeyDown || code >= 8) return std::nullopt;
    const float step = event.shift && event.option ? kFineStep : kStep;
    switch (code) {
    case 0: return Press{Key::volumeUp, step};
    case 1: return Press{Key::volumeDown, step};
    case 2: return Press{Key::brightnessUp, step};
    case 3: return Press{Key::brightnessDown, step};
    case 7: return Press{Key::mute, step};
    default: return std::nullopt;
    }
}

EventTaps::Answer MediaKeyTap::handle(const SystemEvent& event) {
    // The system switches off a tap that answers too slowly and sends this notice. Without
    // re-enabling it here, the keys would go unwatched while isRunning() still said true.
    if (event.type == EventTaps::kDisabledByTimeout || event.type == EventTaps::kDisabledByUserInput) {
        if (m_tap) m_taps.setEnabled(m_tap, true);
        return EventTaps::Answer::pass;
    }
    const auto press = decode(event);
    if (!press) return EventTaps::Answer::pass;
    const auto hud = act(press->key, press->step);
    if (!hud) return EventTaps::Answer::pass;
    // An empty callback is allowed; calling it unchecked would throw. It runs before the event is
    // answered, so slow work in it holds up the key.
    if (onChange) onChange(*hud);
    return EventTaps::Answer::swallow;
}

std::optional<LevelHUD> MediaKeyTap::act(Key key, float step) {
    switch (key) {
    case Key::volumeUp: return changeVolume(true, step);
    case Key::volumeDown: return changeVolume(false, step);
    case Key::mute: return toggleMute();
    case Key::brightnessUp: return changeBrightness(true, step);
    case Key::brightnessDown: return changeBrightness(false, step);
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}

std::optional<LevelHUD> MediaKeyTap::outputLevel(const AudioHardware& audio) {
    const AudioDeviceID device = audio.defaultOutputDevice();
    if (device == 0) return std::nullopt;
    // Each control is asked for only where the device has it. One readable value is enough for a
    // card: an output with mute alone shows level 0 and its mute state.
    const auto volume = audio.hasVolume(device) ? audio.volume(device) : std::nullopt;
    const auto muted = audio.hasMute(device) ? audio.isMuted(device) : std::nullopt;
    if (!volume && !muted) return std::nullopt;
    return card(LevelHUD::Kind::volume, std::clamp(volume.value_or(0.0f), 0.0f, 1.0f), muted.value_or(false));
}
