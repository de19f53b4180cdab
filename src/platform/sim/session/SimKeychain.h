#pragma once

#include "platform/session/Keychain.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

// A keychain that tests and scenarios can make refuse or ask: it keeps its
// items in the keychain it is given (in memory unless told otherwise) and,
// when told to, refuses every write and removal, every write that carries an
// access rule, or every read. An item may be marked as one that can't be read
// without asking the user: a read that may not ask then gives none, and a
// read that may ask shows the keychain's dialog, answered from the script
// (allow unless told otherwise) and counted. Saving an item with an access
// rule makes it readable without asking again, as the rule trusts us.
class SimKeychain final : public Keychain {
    Q_OBJECT
public:
    enum class Answer { allow, deny };

    explicit SimKeychain(std::unique_ptr<Keychain> storage = std::make_unique<MemoryKeychain>(),
                         QObject* parent = nullptr);
    ~SimKeychain() override;

    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    void setRefusesAccessRules(bool refuses) { m_refusesAccessRules = refuses; }
    void setDeniesReads(bool denies) { m_deniesReads = denies; }

    void setReadableWithoutAsking(const Query& query, bool readable);
    bool isReadableWithoutAsking(const Query& query) const;
    void setDialogAnswer(Answer answer);
    // Runs while a dialog is open (a test's clock moving on meanwhile).
    void setWhileAsking(std::function<void()> whileAsking);
    // How many dialogs were shown.
    int dialogs() const;

protected:
    bool store(const Query& query, const Attributes& attributes, const Secret& secret) override;
    std::optional<Secret> fetch(const Query& query, bool prompt) override;
    bool erase(const Query& query) override;
    std::optional<Attributes> describe(const Query& query) override;

private:
    static QString key(const Query& query) { return query.service + QChar(0) + query.account; }

    std::unique_ptr<Keychain> m_storage;
    std::atomic<bool> m_refusesWrites = false;
    std::atomic<bool> m_refusesAccessRules = false;
    std::atomic<bool> m_deniesReads = false;
    // The script is set on the main thread and read by background reads.
    mutable std::mutex m_scriptMutex;
    std::set<QString> m_asksFirst;
    Answer m_answer = Answer::allow;
    std::function<void()> m_whileAsking;
    int m_dialogs = 0;
};
