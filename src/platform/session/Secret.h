#pragma once

#include <QByteArray>
#include <QString>

// A secret (a password, a key) held as UTF-8 bytes. It cannot be copied or
// turned back into text by accident, and its bytes are overwritten when it is
// wiped or destroyed, so a secret leaves no readable copy behind in memory
// that we own. There is deliberately no way to print or log one.
class Secret {
public:
    Secret() = default;
    // Takes the UTF-8 bytes of `text`.
    static Secret fromText(const QString& text);
    static Secret fromBytes(const char* data, qsizetype size);
    ~Secret() { wipe(); }

    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;

    // A copy made on purpose (e.g. by a store that keeps the secret).
    Secret duplicate() const { return fromBytes(m_bytes.constData(), m_bytes.size()); }

    const char* data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

    // Compares in time that depends on the lengths only, never on where the
    // bytes first differ.
    bool sameAs(const Secret& other) const;

    // Overwrites the bytes and empties the secret.
    void wipe();

private:
    QByteArray m_bytes;
};

// Overwrites a buffer so that the compiler cannot drop the writes.
void wipeBytes(void* data, qsizetype size);
