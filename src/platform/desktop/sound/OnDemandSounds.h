#pragma once

#include "platform/sound/Sounds.h"

#include <functional>
#include <memory>

class ProgramModule;

// The desktop's event sounds as the sound module plays them (libcanberra),
// made at the first sound that has a theme event: the names are the
// program's own table, so showing them opens nothing. Whether a sound server
// answers is asked once before that, and when none does nothing plays and
// the check is left to say why. Without the module nothing plays, said once
// through `report`.
class OnDemandSounds final : public Sounds {
public:
    using Reporter = std::function<void(const QString&)>;
    using ServerCheck = std::function<bool()>;

    OnDemandSounds(std::shared_ptr<ProgramModule> module, Reporter report, ServerCheck serverAnswers = {});
    ~OnDemandSounds() override;
    OnDemandSounds(const OnDemandSounds&) = delete;
    OnDemandSounds& operator=(const OnDemandSounds&) = delete;

    QStringList names() const override { return tableNames(); }
    bool play(const QString& name) override;

private:
    std::shared_ptr<ProgramModule> m_module;
    Reporter m_report;
    ServerCheck m_serverAnswers;
    bool m_tried = false;
    std::unique_ptr<Sounds> m_real;
};
