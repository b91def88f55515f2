#pragma once
// The vector instructions that the row kernels may use, chosen once from what the processor has.
// The release build targets any x86-64 (SSE2); wider kernels are compiled alongside and picked at
// run time.

enum class SimdLevel { None, Sse2, Ssse3, Avx2 };

// The widest level this processor runs.
SimdLevel DetectedSimdLevel();
