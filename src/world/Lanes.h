#pragma once
// Lane types for the noise and generation kernels. A kernel is written once against
// these operations and compiled for one lane (plain scalar code), for four (the compiler's
// portable vectors: NEON on ARM, SSE2 on x86-64), for eight (AVX2) and for sixteen (AVX-512);
// all run the same float operations in the same order, so their results are bit-identical.
//
// Internal header: include it only from .cpp files, after every standard header,
// inside the target region of the translation unit that compiles it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// One lane: plain floats and ints. Masks are 0 or -1, like the vector lanes.
struct Lane1 {
    static constexpr int kWidth = 1;
    using F = float;
    using I = int32_t;

    static F Set(float v) { return v; }
    static I SetI(int32_t v) { return v; }
    static F Load(const float* p) { return *p; }
    static I LoadBytes(const uint8_t* p) { return *p; }
    static void Store(float* p, F v) { *p = v; }
    static void StoreBytes(uint8_t* p, I v) { *p = static_cast<uint8_t>(v); }
    static I FloorToInt(F v) { return static_cast<I>(std::floor(v)); }
    static F ToFloat(I v) { return static_cast<float>(v); }
    static I Gather(const int32_t* table, I index) { return table[index]; }
    static I GatherByte(const uint8_t* table, I index) { return table[index]; }
    static I Ge(F a, F b) { return a >= b ? -1 : 0; }
    static I Gt(F a, F b) { return a > b ? -1 : 0; }
    static I Lt(F a, F b) { return a < b ? -1 : 0; }
    static I LtI(I a, I b) { return a < b ? -1 : 0; }
    static I EqI(I a, I b) { return a == b ? -1 : 0; }
    static F Select(I mask, F a, F b) { return mask ? a : b; }
    static I SelectI(I mask, I a, I b) { return mask ? a : b; }
    static F NegateWhere(I mask, F v) { return mask ? -v : v; }
    static bool Any(I mask) { return mask != 0; }
};

}  // namespace

#if defined(BW_WANT_FOUR_LANES) || defined(BW_WANT_AVX2_LANES) || defined(BW_WANT_AVX512_LANES)
namespace {

// What every vector lane type does alike in the compiler's vector types (floats FV, ints IV
// and bytes BV, of one lane count); rounding, table reads and the any-lane test are each
// target's own.
template <class FV, class IV, class BV>
struct VectorLanes {
    static constexpr int kWidth = sizeof(FV) / sizeof(float);
    using F = FV;
    using I = IV;
    using Bytes = BV;

    // One value in every lane, as an initialiser list (a loop of lane stores compiles worse).
    template <class V, class T, size_t... lane>
    static V Splat(T v, std::index_sequence<lane...>) {
        return V{(static_cast<void>(lane), v)...};
    }
    static F Set(float v) { return Splat<F>(v, std::make_index_sequence<kWidth>{}); }
    static I SetI(int32_t v) { return Splat<I>(v, std::make_index_sequence<kWidth>{}); }
    static F Load(const float* p) {
        F v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static I LoadBytes(const uint8_t* p) {
        Bytes b;
        std::memcpy(&b, p, sizeof b);
        return __builtin_convertvector(b, I);
    }
    static void Store(float* p, F v) { std::memcpy(p, &v, sizeof v); }
    static void StoreBytes(uint8_t* p, I v) {
        Bytes b = __builtin_convertvector(v, Bytes);
        std::memcpy(p, &b, sizeof b);
    }
    static F ToFloat(I v) { return __builtin_convertvector(v, F); }
    static I Ge(F a, F b) { return a >= b; }
    static I Gt(F a, F b) { return a > b; }
    static I Lt(F a, F b) { return a < b; }
    static I LtI(I a, I b) { return a < b; }
    static I EqI(I a, I b) { return a == b; }
    static F Select(I mask, F a, F b) { return mask ? a : b; }
    static I SelectI(I mask, I a, I b) { return mask ? a : b; }
    static F NegateWhere(I mask, F v) {
        I bits = std::bit_cast<I>(v) ^ (mask & SetI(INT32_MIN));
        return std::bit_cast<F>(bits);
    }
};

}  // namespace
#endif

#if defined(BW_WANT_FOUR_LANES)
namespace {

// Four lanes for any target with 128-bit vectors. There are no gathers in NEON or SSE2:
// table reads go lane by lane.
struct Lane4 : VectorLanes<float __attribute__((vector_size(16))), int32_t __attribute__((vector_size(16))),
                            uint8_t __attribute__((vector_size(4)))> {
    // Truncation, then one down where that rounded a negative value up: floor for every
    // value an int holds, as the scalar cast of std::floor.
    static I FloorToInt(F v) {
        I t = __builtin_convertvector(v, I);
        return t + I(ToFloat(t) > v);
    }
    static I Gather(const int32_t* table, I index) {
        return I{table[index[0]], table[index[1]], table[index[2]], table[index[3]]};
    }
    static I GatherByte(const uint8_t* table, I index) {
        return I{table[index[0]], table[index[1]], table[index[2]], table[index[3]]};
    }
    static bool Any(I mask) {
        uint64_t halves[2];
        std::memcpy(halves, &mask, sizeof halves);
        return (halves[0] | halves[1]) != 0;
    }
};

}  // namespace
#endif

#if defined(BW_WANT_AVX2_LANES)
#include <immintrin.h>

namespace {

// Eight lanes on AVX2. The code that uses them must be compiled for the avx2 target (and
// runs only after a CPU check).
struct Lane8 : VectorLanes<float __attribute__((vector_size(32))), int32_t __attribute__((vector_size(32))),
                            uint8_t __attribute__((vector_size(8)))> {
    static I FloorToInt(F v) { return __builtin_convertvector(F(_mm256_floor_ps(__m256(v))), I); }
    static I Gather(const int32_t* table, I index) {
        return I(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), __m256i(index), 4));
    }
    // Reads four bytes at each index and keeps the first (tables carry three bytes of slack).
    static I GatherByte(const uint8_t* table, I index) {
        return I(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), __m256i(index), 1)) & SetI(255);
    }
    static bool Any(I mask) { return !_mm256_testz_si256(__m256i(mask), __m256i(mask)); }
};

}  // namespace
#endif

#if defined(BW_WANT_AVX512_LANES)
#include <immintrin.h>

namespace {

// Sixteen lanes on AVX-512 (F, BW, DQ and VBMI's byte permutes). The code that uses them must be
// compiled for those targets (and runs only after a CPU check).
struct Lane16 : VectorLanes<float __attribute__((vector_size(64))), int32_t __attribute__((vector_size(64))),
                             uint8_t __attribute__((vector_size(16)))> {
    static I FloorToInt(F v) { return __builtin_convertvector(F(_mm512_floor_ps(__m512(v))), I); }
    // Masked gathers into zeros: the plain form starts from an undefined register, which
    // the compiler warns of.
    static I Gather(const int32_t* table, I index) {
        return I(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, __m512i(index), table, 4));
    }
    // Reads four bytes at each index and keeps the first (tables carry three bytes of slack).
    static I GatherByte(const uint8_t* table, I index) {
        return I(_mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, __m512i(index), table, 1)) & SetI(255);
    }
    // table[index & 255] of a 256-byte table, from four registers instead of memory: two
    // two-register byte permutes cover the halves (7 index bits) and bit 7 picks between them.
    static I LookupByte(const uint8_t* table, I index) {
        const __m512i i = __m512i(index);
        const __m512i lo = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), i, _mm512_loadu_si512(table + 64));
        const __m512i hi = _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), i, _mm512_loadu_si512(table + 192));
        return I(_mm512_mask_blend_epi8(_mm512_movepi8_mask(i), lo, hi)) & SetI(255);
    }
    static bool Any(I mask) { return _mm512_test_epi32_mask(__m512i(mask), __m512i(mask)) != 0; }
};

}  // namespace
#endif
