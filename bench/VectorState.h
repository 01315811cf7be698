// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's and glibc's AVX code can leave the upper halves of the vector
// registers dirty; plain SSE code after it then runs several times slower on
// some processors (measured: about 4x for a dot loop after one painter line).
// Built with AVX, the compiler clears them itself.
inline void clearUpperVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        __asm__ volatile("vzeroupper");
#endif
}
