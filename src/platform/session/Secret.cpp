/*
 * Keeps secret bytes in one buffer that moves from owner to owner and is zeroed when its holder
 * lets go. Creation, duplication and comparison work on raw bytes, and destruction and move
 * assignment both go through wipe().
 */
#include "platform/session/Secret.h"

#include <utility>

void wipeBytes(void* data, qsizetype size) {
    auto* p = static_cast<volatile unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) p[i] = 0;
}

Secret Secret::fromText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    Secret secret = fromBytes(utf8.constData(), utf8.size());
    wipeBytes(utf8.data(), utf8.size());
    return secret;
}

Secret Secret::fromBytes(const char* data, qsizetype size) {
    Secret secret;
    // A buffer of its own, never shared, so wiping reaches the only copy.
    secret.m_bytes = QByteArray(data, size);
    return secret;
}

// The source is left empty, so its destructor finds nothing to wipe.
Secret::Secret(Secret&& other) noexcept : m_bytes(std::exchange(other.m_bytes, QByteArray())) {}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        wipe();
        m_bytes = std::exchange(other.m_bytes, QByteArray());
    }
    return *this;
}

bool Secret::sameAs(const Secret& other) const {
    if (m_bytes.size() != other.m_bytes.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < m_bytes.size(); ++i)
        difference |= static_cast<unsigned char>(m_bytes[i] ^ other.m_bytes[i]);
    return difference == 0;
}

void Secret::wipe() {
    if (m_bytes.isEmpty()) return;
    // On a shared buffer data() would first detach, and the zeros would land in a fresh copy
    // instead.
    if (m_bytes.isDetached()) wipeBytes(m_bytes.data(), m_bytes.size());
    m_bytes = QByteArray();
}
