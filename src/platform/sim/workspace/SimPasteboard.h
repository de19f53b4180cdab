#pragma once

#include "platform/workspace/Pasteboard.h"

// The clipboard of the simulated desktop: content is put there by tests and
// the scenario harness (as another application copying), and every read of
// the content is counted, so a test can see that marked content is never read.
class SimPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    using Pasteboard::Pasteboard;

    qint64 changeCount() const override {
        ++m_countReads;
        return m_count;
    }
    QStringList types() const override { return m_types; }
    std::optional<QString> string() const override {
        ++m_stringReads;
        return m_text;
    }
    bool setString(const QString& text) override;

    // Another application copies: `text` (none: no text at all) with those
    // types (plain text added when there is text).
    void copy(std::optional<QString> text, QStringList types = {});

    int countReads() const { return m_countReads; }
    int stringReads() const { return m_stringReads; }
    int writes() const { return m_writes; }

private:
    qint64 m_count = 0;
    QStringList m_types;
    std::optional<QString> m_text;
    mutable int m_countReads = 0;
    mutable int m_stringReads = 0;
    int m_writes = 0;
};
