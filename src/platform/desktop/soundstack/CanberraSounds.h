#pragma once

#include "platform/sound/Sounds.h"

#include <functional>

struct ca_context;

// Plays through the desktop's event-sound library, from the user's sound
// theme, by way of the sound server (PulseAudio, or PipeWire's pulse server):
// the library is opened at the first sound, never at start, and never falls
// back to the sound devices themselves, whose library writes its own
// complaints to standard error on a machine without sound. With no server or
// no theme file nothing plays; the first such problem is reported through
// `report`, later ones are swallowed.
class CanberraSounds final : public Sounds {
public:
    using Reporter = std::function<void(const QString&)>;
    // Whether a sound server answers now, asked once before the library is
    // opened, so the library never starts one of its own; when none does,
    // nothing plays and the check is left to say why.
    using ServerCheck = std::function<bool()>;

    explicit CanberraSounds(Reporter report, ServerCheck serverAnswers = {});
    ~CanberraSounds() override;
    CanberraSounds(const CanberraSounds&) = delete;
    CanberraSounds& operator=(const CanberraSounds&) = delete;

    QStringList names() const override { return tableNames(); }
    bool play(const QString& name) override;

private:
    void reportOnce(const QString& what, int error);
    // Opens the library once; false when it cannot play here.
    bool open();

    Reporter m_report;
    ServerCheck m_serverAnswers;
    ca_context* m_context = nullptr;
    bool m_reported = false;
    bool m_tried = false;
    // Each sound gets its own id, so a new one does not cancel one still playing.
    quint32 m_nextID = 1;
};
