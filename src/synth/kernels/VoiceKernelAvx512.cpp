// The voice kernel built for AVX-512 (F, VL, DQ, BW; compiled with those flags, 512-bit vectors
// preferred, and without contraction).
#include "synth/kernels/KernelTables.h"

#if VELMORA_WIDE_KERNELS
#include "synth/VoiceKernelCode.h"

const voicekernel::Kernel voicekernel::avx512Kernel{ "avx512", addOscillator, shape };
#endif
