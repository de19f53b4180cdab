#pragma once

#include "platform/sound/Sounds.h"

// Nothing sounds: every request is recorded, and a name sounds when it is
// one of names() (the program's table unless a test sets other names).
class SimSounds final : public Sounds {
public:
    SimSounds();

    QStringList names() const override { return m_names; }
    bool play(const QString& name) override;

    void setNames(const QStringList& names);
    // Every name asked for, in order, whether it sounded or not.
    const QStringList& played() const { return m_played; }

private:
    QStringList m_names;
    QStringList m_played;
};
