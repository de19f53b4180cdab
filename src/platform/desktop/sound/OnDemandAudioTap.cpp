/*
 * Stands in for the sound module's tap, which supportsTaps() builds on its first call. The other
 * methods never build it: they pass the call on when m_real exists, else return kNoTap or do
 * nothing. A caller therefore has to ask supportsTaps() before createTap() and the steps after it.
 */
#include "platform/desktop/sound/OnDemandAudioTap.h"

#include "platform/desktop/ProgramModule.h"
#include "platform/desktop/sound/SoundStack.h"

OnDemandAudioTap::OnDemandAudioTap(std::shared_ptr<ProgramModule> module) : m_module(std::move(module)) {}

OnDemandAudioTap::~OnDemandAudioTap() = default;

// Every step is taken only once this has answered true (calls come from the main thread alone).
bool OnDemandAudioTap::supportsTaps() const {
    // Set before the attempt, so a module that gave no table is not tried again. The flag is a
    // plain bool, which relies on the single calling thread.
    if (!m_tried) {
        m_tried = true;
        if (SoundStack* stack = m_module->table<SoundStack>(nullptr)) m_real = stack->makeTap();
    }
    return m_real && m_real->supportsTaps();
}

AudioTap::Made OnDemandAudioTap::createTap() { return m_real ? m_real->createTap() : Made{kNoTap, 0}; }

AudioTap::Made OnDemandAudioTap::defaultOutput() { return m_real ? m_real->defaultOutput() : Made{kNoTap, 0}; }

// Without a tap, uid is left as the caller passed it.
int OnDemandAudioTap::deviceUid(std::uint32_t device, QString& uid) {
    return m_real ? m_real->deviceUid(device, uid) : kNoTap;
}

AudioTap::Made OnDemandAudioTap::createAggregate(const QString& outputUid, std::uint32_t tap) {
    return m_real ? m_real->createAggregate(outputUid, tap) : Made{kNoTap, 0};
}

AudioTap::Made OnDemandAudioTap::createReader(std::uint32_t device, Block block) {
    return m_real ? m_real->createReader(device, std::move(block)) : Made{kNoTap, 0};
}

int OnDemandAudioTap::start(std::uint32_t device, std::uint32_t reader) {
    return m_real ? m_real->start(device, reader) : kNoTap;
}

void OnDemandAudioTap::stop(std::uint32_t device, std::uint32_t reader) {
    if (m_real) m_real->stop(device, reader);
}

void OnDemandAudioTap::destroyReader(std::uint32_t device, std::uint32_t reader) {
    if (m_real) m_real->destroyReader(device, reader);
}

void OnDemandAudioTap::destroyAggregate(std::uint32_t device) {
    if (m_real) m_real->destroyAggregate(device);
}

void OnDemandAudioTap::destroyTap(std::uint32_t tap) {
    if (m_real) m_real->destroyTap(tap);
}
