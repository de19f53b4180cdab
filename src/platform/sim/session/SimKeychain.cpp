/*
 * Puts refusal switches and a scripted dialog in front of another keychain, which does the actual
 * storing. Calls that store, fetch or erase pass the switches first and reach the storage only
 * when none applies. The marks on items that ask first, the dialog's answer and its count share
 * one mutex.
 */
#include "platform/sim/session/SimKeychain.h"

SimKeychain::SimKeychain(std::unique_ptr<Keychain> storage, QObject* parent)
    : Keychain(parent), m_storage(std::move(storage)) {}

SimKeychain::~SimKeychain() = default;

void SimKeychain::setReadableWithoutAsking(const Query& query, bool readable) {
    std::lock_guard lock(m_scriptMutex);
    if (readable)
        m_asksFirst.erase(key(query));
    else
        m_asksFirst.insert(key(query));
}

bool SimKeychain::isReadableWithoutAsking(const Query& query) const {
    std::lock_guard lock(m_scriptMutex);
    return !m_asksFirst.contains(key(query));
}

void SimKeychain::setDialogAnswer(Answer answer) {
    std::lock_guard lock(m_scriptMutex);
    m_answer = answer;
}

void SimKeychain::setWhileAsking(std::function<void()> whileAsking) {
    std::lock_guard lock(m_scriptMutex);
    m_whileAsking = std::move(whileAsking);
}

int SimKeychain::dialogs() const {
    std::lock_guard lock(m_scriptMutex);
    return m_dialogs;
}

bool SimKeychain::store(const Query& query, const Attributes& attributes, const Secret& secret) {
    if (m_refusesWrites || (m_refusesAccessRules && attributes.access)) return false;
    if (!m_storage->save(query, attributes.label, secret, attributes.access)) return false;
    // Done only after the save has succeeded, so a refused or failed write leaves the item asking
    // as before.
    if (attributes.access) setReadableWithoutAsking(query, true);
    return true;
}

std::optional<Secret> SimKeychain::fetch(const Query& query, bool prompt) {
    // An item that isn't there gives none before any dialog, so it is not counted as one.
    if (m_deniesReads || !m_storage->attributes(query)) return std::nullopt;
    if (!isReadableWithoutAsking(query)) {
        if (!prompt) return std::nullopt;
        std::function<void()> whileAsking;
        Answer answer;
        {
            // The script is copied under the lock and run after it is released: the callback may
            // call dialogs() or a setter, which take this same non-recursive mutex.
            std::lock_guard lock(m_scriptMutex);
            ++m_dialogs;
            whileAsking = m_whileAsking;
            answer = m_answer;
        }
        if (whileAsking) whileAsking();
        if (answer == Answer::deny) return std::nullopt;
    }
    return m_storage->read(query, false);
}

bool SimKeychain::erase(const Query& query) {
    if (m_refusesWrites) return false;
    setReadableWithoutAsking(query, true);
    return m_storage->remove(query);
}

std::optional<Keychain::Attributes> SimKeychain::describe(const Query& query) { return m_storage->attributes(query); }
