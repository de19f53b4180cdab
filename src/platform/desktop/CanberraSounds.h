#pragma once

#include "platform/Sounds.h"

#include <functional>

struct ca_context;

// Plays through the desktop's event-sound library, from the user's sound
// theme. With no sound device or no theme file nothing plays; the first such
// problem is reported through `report`, later ones are swallowed.
class CanberraSounds final : public Sounds {
public:
    using Reporter = std::function<void(const QString&)>;

    explicit CanberraSounds(Reporter report);
    ~CanberraSounds() override;
    CanberraSounds(const CanberraSounds&) = delete;
    CanberraSounds& operator=(const CanberraSounds&) = delete;

    QStringList names() const override { return tableNames(); }
    bool play(const QString& name) override;

private:
    void reportOnce(const QString& what, int error);

    Reporter m_report;
    ca_context* m_context = nullptr;
    bool m_reported = false;
    // Each sound gets its own id, so a new one does not cancel one still playing.
    quint32 m_nextID = 1;
};
