#pragma once
// The element lists of a mesh. They are std::vectors whose resize leaves plain elements
// (positions, uvs, indices) unwritten, so a builder that knows its sizes can size the lists
// and write each element once instead of clearing them first.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    // Default-initialises, where std::allocator value-initialises (and so zeroes).
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using MeshArray = std::vector<T, DefaultInitAllocator<T>>;

}  // namespace engine
