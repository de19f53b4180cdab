#pragma once

#include "platform/machine/PowerSources.h"

// Power sources set by tests and scenarios; a machine without a battery until set.
class SimPowerSources final : public PowerSources {
    Q_OBJECT
public:
    using PowerSources::PowerSources;

    bool isAvailable() const override { return m_available; }
    QList<QVariantMap> sources() const override {
        ++m_reads;
        return m_sources;
    }

    // Replaces the list and posts one change notice.
    void setSources(QList<QVariantMap> sources) {
        m_sources = std::move(sources);
        emit changed();
    }
    void setAvailable(bool available) { m_available = available; }
    // How often the list was read: a change should cost one read, idle none.
    int reads() const { return m_reads; }

private:
    QList<QVariantMap> m_sources;
    bool m_available = true;
    mutable int m_reads = 0;
};
