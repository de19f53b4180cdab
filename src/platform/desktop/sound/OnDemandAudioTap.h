#pragma once

#include "platform/sound/AudioTap.h"

#include <memory>

class ProgramModule;

// The tap on the sound output as the sound module has it, made when the
// lock screen's beat first asks whether it can tap: a start that never
// listens maps neither the module nor libpulse for it. Without the module
// nothing can be tapped, and that is not a failure: the sound output has
// said why already.
class OnDemandAudioTap final : public AudioTap {
public:
    explicit OnDemandAudioTap(std::shared_ptr<ProgramModule> module);
    ~OnDemandAudioTap() override;
    OnDemandAudioTap(const OnDemandAudioTap&) = delete;
    OnDemandAudioTap& operator=(const OnDemandAudioTap&) = delete;

    bool supportsTaps() const override;
    // The steps, asked of the module's tap; before it is made (or without
    // it) each fails with kNoTap and the teardown does nothing.
    Made createTap() override;
    Made defaultOutput() override;
    int deviceUid(std::uint32_t device, QString& uid) override;
    Made createAggregate(const QString& outputUid, std::uint32_t tap) override;
    Made createReader(std::uint32_t device, Block block) override;
    int start(std::uint32_t device, std::uint32_t reader) override;
    void stop(std::uint32_t device, std::uint32_t reader) override;
    void destroyReader(std::uint32_t device, std::uint32_t reader) override;
    void destroyAggregate(std::uint32_t device) override;
    void destroyTap(std::uint32_t tap) override;

    static constexpr int kNoTap = -1;

private:
    std::shared_ptr<ProgramModule> m_module;
    mutable bool m_tried = false;
    mutable std::unique_ptr<AudioTap> m_real;
};
