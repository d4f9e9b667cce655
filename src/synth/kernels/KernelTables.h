#pragma once

#include "synth/VoiceKernel.h"

// The kernels each instruction-set unit defines. The wide ones exist only in x86-64 builds
// (VELMORA_WIDE_KERNELS).
namespace voicekernel
{
extern const Kernel portableKernel;
#if VELMORA_WIDE_KERNELS
extern const Kernel avx2Kernel;
extern const Kernel avx512Kernel;
#endif
} // namespace voicekernel
