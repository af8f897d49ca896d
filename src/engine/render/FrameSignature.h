#pragma once
// A running 64-bit hash of what a frame would put on screen. Two frames with the same
// signature show the same picture, so the second need not be drawn. Values are hashed by
// their bits (so -0 and 0 differ, which only costs a redraw), in 64-bit words.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FrameSignature {
public:
    void Add(uint64_t word) {
        // One round of a well-known multiply-rotate mixer: cheap, and every input bit reaches the whole word.
        h_ ^= Mix(word);
        h_ = std::rotl(h_, 27) * kPrime1 + kPrime4;
    }
    void Add(const void* p) { Add(reinterpret_cast<uintptr_t>(p)); }
    void Add(bool b) { Add(uint64_t{b}); }
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void Add(float v) { Add(uint64_t{std::bit_cast<uint32_t>(v)}); }
    template <class E>
        requires std::is_enum_v<E>
    void Add(E e) {
        Add(static_cast<uint64_t>(e));
    }
    void Add(const Color& c) { AddFloats(&c.r, 4); }
    template <int N>
    void Add(const glm::vec<N, float>& v) {
        AddFloats(&v[0], N);
    }
    void Add(const glm::ivec2& v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v.x)) << 32 | static_cast<uint32_t>(v.y)); }
    void Add(const glm::mat4& m) { AddFloats(&m[0][0], 16); }
    // A texture as a backend samples it: which one, its pixels' version and its sampling.
    void AddTexture(const Texture2D* t) {
        Add(t);
        if (!t) return;
        Add(t->version());
        Add(t->filterMode);
        Add(t->wrapMode);
    }
    // Plain data without padding bytes (vertices, indices), hashed word by word with its length.
    template <class T, size_t N>
        requires std::is_trivially_copyable_v<T>
    void AddArray(std::span<const T, N> values) {
        Add(uint64_t{values.size()});
        AddBytes(values.data(), values.size_bytes());
    }

    uint64_t value() const { return Mix(h_ ^ (h_ >> 29)); }

private:
    static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                              kPrime4 = 0x85EBCA77C2B2AE63ull;
    static uint64_t Mix(uint64_t w) { return std::rotl(w * kPrime2, 31) * kPrime1; }
    void AddFloats(const float* f, size_t n) { AddBytes(f, n * sizeof(float)); }
    void AddBytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Add(w);
        }
        if (size == 0) return;
        uint64_t w = 0;
        std::memcpy(&w, p, size);
        Add(w ^ (uint64_t{size} << 56));
    }

    uint64_t h_ = 0x27D4EB2F165667C5ull;
};

}  // namespace engine
