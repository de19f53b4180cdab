/*
 * Puts two switches in front of the storage it owns. A refused write or removal returns before the
 * storage is touched, so items already there stay as they were.
 */
#include "platform/sim/SimKeychain.h"

SimKeychain::SimKeychain(std::unique_ptr<Keychain> storage, QObject* parent)
    : Keychain(parent), m_storage(std::move(storage)) {}

SimKeychain::~SimKeychain() = default;

bool SimKeychain::store(const Query& query, const Attributes& attributes, const Secret& secret) {
    if (m_refusesWrites) return false;
    return m_storage->save(query, attributes.label, secret, attributes.access);
}

std::optional<Secret> SimKeychain::fetch(const Query& query) {
    if (m_deniesReads) return std::nullopt;
    return m_storage->read(query, false);
}

bool SimKeychain::erase(const Query& query) {
    if (m_refusesWrites) return false;
    return m_storage->remove(query);
}

// Neither switch applies here: attributes can be described even while reads are denied.
std::optional<Keychain::Attributes> SimKeychain::describe(const Query& query) { return m_storage->attributes(query); }
