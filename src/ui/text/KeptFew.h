#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// The last few values made, by key, found again by a walk: for the handful a
// frame asks for over and over, where writing out a hash key would cost more
// than making the value. The oldest goes when a new one comes. Not shared:
// each thread keeps its own (thread_local).
template <typename Key, typename Value, std::size_t N>
class KeptFew {
public:
    const Value* find(const Key& key) const {
        for (const auto& entry : m_entries)
            if (entry && entry->first == key) return &entry->second;
        return nullptr;
    }

    const Value& keep(Key key, Value value) {
        auto& slot = m_entries[m_next];
        slot.emplace(std::move(key), std::move(value));
        m_next = (m_next + 1) % N;
        return slot->second;
    }

    void clear() {
        for (auto& entry : m_entries) entry.reset();
    }

private:
    std::array<std::optional<std::pair<Key, Value>>, N> m_entries;
    std::size_t m_next = 0;
};
