#pragma once

#include "platform/session/Secret.h"

#include <cstddef>
#include <memory>

// An allocator that overwrites memory before giving it back, for containers
// of secret values (an enrolled face's vectors): whatever a container frees,
// as it grows, is copied over or goes, leaves no readable copy behind.
// `Base` does the allocating (tests hand in one that looks at what it gets back).
template <class T, class Base = std::allocator<T>>
struct WipingAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = WipingAllocator<U, typename std::allocator_traits<Base>::template rebind_alloc<U>>;
    };

    WipingAllocator() = default;
    template <class U, class B>
    WipingAllocator(const WipingAllocator<U, B>& other) noexcept : base(other.base) {}

    T* allocate(std::size_t n) { return base.allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipeBytes(p, qsizetype(n * sizeof(T)));
        base.deallocate(p, n);
    }

    bool operator==(const WipingAllocator& other) const noexcept { return base == other.base; }

    Base base;
};
