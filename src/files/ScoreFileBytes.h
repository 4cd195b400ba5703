#pragma once

// What the score file's reader and writer share: the bytes that matter to them, tests of
// them sixteen and 32 bytes at a time, and the marks of the two forms of the whole-file loops.

#include "sheet/Cp932.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define STRIKEPAD_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define STRIKEPAD_INLINE inline __attribute__((always_inline))
#define STRIKEPAD_LAMBDA_INLINE __attribute__((always_inline))
#else
#define STRIKEPAD_INLINE inline
#define STRIKEPAD_LAMBDA_INLINE
#endif

// The loops over a whole file come in two forms: one for any x86-64 processor, and a wide one
// for processors of the last decade (AVX2, wider shifts, three-operand vector instructions),
// chosen when the program runs.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#define STRIKEPAD_WIDE 1
#define STRIKEPAD_WIDE_CODE __attribute__((target("arch=x86-64-v3")))
#endif

namespace sp::files::detail {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kSpace = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = '\x1A';

constexpr bool isBlank(unsigned char b)
{
    return b >= 0x01 && b <= 0x20;
}

// Steps over one character of s at pos: two bytes for a lead byte with a byte after it.
inline std::size_t nextChar(std::string_view s, std::size_t pos)
{
    return pos + (isLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size() ? 2 : 1);
}

#ifdef STRIKEPAD_SSE2
// Bits of the bytes of v that may end an unquoted item: 0x01-0x20 (the line ends and 0x1A
// among them) and the comma. b + 0x7F takes 0x01-0x20 to the lowest signed values.
inline unsigned stopBits(__m128i v)
{
    const __m128i low = _mm_cmpgt_epi8(_mm_set1_epi8(-96), _mm_add_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)))));
}

// The lead byte values of v: 0x81-0x9F and 0xE0-0xFC, which (b ^ 0x20) - 0x21 takes to the
// lowest signed values, -128 to -69.
inline __m128i leadBytes(__m128i v)
{
    const __m128i y = _mm_sub_epi8(_mm_xor_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x21));
    return _mm_cmpgt_epi8(_mm_set1_epi8(-68), y);
}
inline unsigned leadBits(__m128i v)
{
    return static_cast<unsigned>(_mm_movemask_epi8(leadBytes(v)));
}

// The bytes of v that make a text quoted where they stand in it: below 0x23 (blanks, controls
// and the quote; 0x00 and 0x21 too, which the exact test then clears) and the comma.
inline __m128i quoteBytes(__m128i v)
{
    const __m128i below = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0x23 ^ 0x80)),
                                         _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80))));
    return _mm_or_si128(below, _mm_cmpeq_epi8(v, _mm_set1_epi8(kComma)));
}
inline unsigned quoteBits(__m128i v)
{
    return static_cast<unsigned>(_mm_movemask_epi8(quoteBytes(v)));
}

inline __m128i load16(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
#endif

#ifdef STRIKEPAD_WIDE
// leadBytes and quoteBytes for 32 bytes; for the wide form only.
STRIKEPAD_WIDE_CODE inline __m256i leadBytesWide(__m256i v)
{
    const __m256i y = _mm256_sub_epi8(_mm256_xor_si256(v, _mm256_set1_epi8(0x20)), _mm256_set1_epi8(0x21));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(-68), y);
}
STRIKEPAD_WIDE_CODE inline __m256i quoteBytesWide(__m256i v)
{
    const __m256i below = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x23 ^ 0x80)),
                                            _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0x80))));
    return _mm256_or_si256(below, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kComma)));
}
#endif

} // namespace sp::files::detail
