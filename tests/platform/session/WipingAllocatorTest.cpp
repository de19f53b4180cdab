/*
 * Puts an inspecting allocator beneath WipingAllocator and checks that vector memory is zeroed
 * before it is released. Looking examines each block as it comes back and adds to one Freed tally,
 * whose pointer its copies and rebinds carry along. The tally is read after the inner scope ends,
 * because the last blocks come back when the vectors are destroyed.
 */
#include "platform/session/WipingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Freed {
    int blocks = 0;
    int dirty = 0;  // blocks given back with a byte that is not zero
};

// Allocates as std::allocator does and looks at each block it gets back.
template <class T>
struct Looking {
    using value_type = T;
    // Must be set before the first deallocate(), which writes through it unchecked.
    Freed* freed = nullptr;

    Looking() = default;
    explicit Looking(Freed* into) : freed(into) {}
    template <class U>
    Looking(const Looking<U>& other) : freed(other.freed) {}

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        ++freed->blocks;
        if (std::any_of(bytes, bytes + n * sizeof(T), [](unsigned char b) { return b != 0; })) ++freed->dirty;
        std::allocator<T>().deallocate(p, n);
    }
    bool operator==(const Looking&) const = default;
};

}  // namespace

TEST(WipingAllocator, EveryBlockAVectorGivesBackIsWipedFirst) {
    Freed freed;
    using Allocator = WipingAllocator<float, Looking<float>>;
    Allocator allocator;
    allocator.base = Looking<float>(&freed);
    {
        std::vector<float, Allocator> values(allocator);
        // Growing gives back each smaller block it outgrew.
        for (int i = 1; i <= 100; ++i) values.push_back(float(i));
        std::vector<float, Allocator> copy(values);
        copy = std::vector<float, Allocator>(3, 7.0f, allocator);
        std::vector<std::vector<float, Allocator>> lists;
        lists.push_back(values);
        lists.emplace_back(values.begin(), values.begin() + 10, allocator);
    }
    // With capacity doubling, the 100 pushes alone outgrow seven blocks, 1 to 64 floats; this also
    // keeps the next check from passing on an empty tally.
    EXPECT_GT(freed.blocks, 8);
    EXPECT_EQ(freed.dirty, 0);
}
