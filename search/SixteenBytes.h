#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes looked at at once, and for each a lane of all ones or all zeros: the texts a
// search looks through are mostly short, where a call of memchr costs more than the look.
using Bytes = unsigned char __attribute__((vector_size(16)));
using Lanes = signed char __attribute__((vector_size(16)));

inline Bytes Load(const char* p) {
    Bytes bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
}

// A bit for each lane that is all ones, lane i at bit i.
inline unsigned BitsOf(Lanes lanes) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#else
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    unsigned bits = 0;
    for (int h = 0; h < 2; ++h) {
        // Each byte's top bit gathered into the top byte, as the multiply adds them there.
        const std::uint64_t tops = (halves[h] & 0x8080808080808080) >> 7;
        bits |= static_cast<unsigned>((tops * 0x0102040810204080) >> 56) << (8 * h);
    }
    return bits;
#endif
}
