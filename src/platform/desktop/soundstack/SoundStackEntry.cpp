// The module's one entry: the program finds it by name once it has opened
// the module, and reaches everything else through the table it returns.

#include "platform/desktop/sound/SoundStack.h"
#include "platform/desktop/soundstack/CanberraSounds.h"
#include "platform/desktop/soundstack/PulseAudioHardware.h"
#include "platform/desktop/soundstack/PulseAudioTap.h"

namespace {

class PulseSoundStack final : public SoundStack {
public:
    std::unique_ptr<AudioHardware> makeHardware(Reporter report) override {
        return std::make_unique<PulseAudioHardware>(std::move(report));
    }
    bool isAvailable(const AudioHardware& hardware) override {
        return static_cast<const PulseAudioHardware&>(hardware).isAvailable();
    }
    bool serverAnswers() override { return PulseAudioHardware::serverAnswers(); }
    std::unique_ptr<AudioTap> makeTap() override { return std::make_unique<PulseAudioTap>(); }
    std::unique_ptr<Sounds> makeSounds(Reporter report) override {
        return std::make_unique<CanberraSounds>(std::move(report));
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) SoundStack* brimvale_sound_stack() {
    static PulseSoundStack stack;
    return &stack;
}
