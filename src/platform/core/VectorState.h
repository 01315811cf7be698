// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace forms {

// Qt's painter can leave the upper halves of the processor's vector
// registers in use (AVX). Until they are cleared, plain floating-point code
// after it pays for a change of state at every instruction: a dot loop right
// after a painted line was seen to run four times slower. Clearing them
// costs a few cycles and changes no value the program holds.
inline void clearUpperVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper" ::: "memory");
#endif
}

} // namespace forms
