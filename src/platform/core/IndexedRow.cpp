// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndexedRow.h"

#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define FORMS_INDEXED_AVX2 1
#endif

namespace forms {

namespace {

void lookUp(const uchar* in, QRgb* out, int n, const QRgb* table)
{
    for (int x = 0; x < n; ++x)
        out[x] = table[in[x]];
}

#ifdef FORMS_INDEXED_AVX2
// Each of a pixel's four bytes is looked up in a table of sixteen bytes, 32
// indices at once; the four results are then interleaved into pixels. The
// bytes are a pixel's in memory order, so this holds on any x86.
__attribute__((target("avx2"))) int sixteenColours(const uchar* in, QRgb* out, int n,
                                                   std::span<const QRgb> table)
{
    alignas(16) std::uint8_t planes[4][16] = {};
    for (std::size_t i = 0; i < table.size(); ++i)
        for (int b = 0; b < 4; ++b)
            planes[b][i] = std::uint8_t(table[i] >> (8 * b));
    // Both halves of a register look up in the same sixteen bytes.
    const auto* rows = reinterpret_cast<const __m128i*>(planes);
    const __m256i p0 = _mm256_broadcastsi128_si256(_mm_load_si128(rows)),
                  p1 = _mm256_broadcastsi128_si256(_mm_load_si128(rows + 1)),
                  p2 = _mm256_broadcastsi128_si256(_mm_load_si128(rows + 2)),
                  p3 = _mm256_broadcastsi128_si256(_mm_load_si128(rows + 3));
    int x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i b = _mm256_shuffle_epi8(p0, i), g = _mm256_shuffle_epi8(p1, i),
                      r = _mm256_shuffle_epi8(p2, i), a = _mm256_shuffle_epi8(p3, i);
        // Within each half of 16 indices: pixels 0-3, 4-7, 8-11, 12-15.
        const __m256i bgLo = _mm256_unpacklo_epi8(b, g), bgHi = _mm256_unpackhi_epi8(b, g),
                      raLo = _mm256_unpacklo_epi8(r, a), raHi = _mm256_unpackhi_epi8(r, a);
        const __m256i q0 = _mm256_unpacklo_epi16(bgLo, raLo),
                      q1 = _mm256_unpackhi_epi16(bgLo, raLo),
                      q2 = _mm256_unpacklo_epi16(bgHi, raHi),
                      q3 = _mm256_unpackhi_epi16(bgHi, raHi);
        auto* to = reinterpret_cast<__m256i*>(out + x);
        _mm256_storeu_si256(to, _mm256_permute2x128_si256(q0, q1, 0x20));
        _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(q2, q3, 0x20));
        _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(q0, q1, 0x31));
        _mm256_storeu_si256(to + 3, _mm256_permute2x128_si256(q2, q3, 0x31));
    }
    return x;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void indexedRow(const uchar* in, QRgb* out, int n, std::span<const QRgb> table)
{
    int done = 0;
#ifdef FORMS_INDEXED_AVX2
    if (table.size() <= 16 && hasAvx2())
        done = sixteenColours(in, out, n, table);
#endif
    lookUp(in + done, out + done, n - done, table.data());
}

} // namespace forms
