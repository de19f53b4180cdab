#pragma once

#include "platform/Keychain.h"

#include <memory>

// A keychain that tests and scenarios can make refuse: it keeps its items in
// the keychain it is given (in memory unless told otherwise) and, when told
// to, refuses every write and removal, or denies every read.
class SimKeychain final : public Keychain {
    Q_OBJECT
public:
    explicit SimKeychain(std::unique_ptr<Keychain> storage = std::make_unique<MemoryKeychain>(),
                         QObject* parent = nullptr);
    ~SimKeychain() override;

    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    void setDeniesReads(bool denies) { m_deniesReads = denies; }

protected:
    bool store(const Query& query, const Attributes& attributes, const Secret& secret) override;
    std::optional<Secret> fetch(const Query& query) override;
    bool erase(const Query& query) override;
    std::optional<Attributes> describe(const Query& query) override;

private:
    std::unique_ptr<Keychain> m_storage;
    bool m_refusesWrites = false;
    bool m_deniesReads = false;
};
