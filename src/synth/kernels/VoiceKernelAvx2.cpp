// The voice kernel built for AVX2 and FMA (compiled with those flags and without contraction).
#include "synth/kernels/KernelTables.h"

#if VELMORA_WIDE_KERNELS
#include "synth/VoiceKernelCode.h"

const voicekernel::Kernel voicekernel::avx2Kernel{ "avx2", addOscillator, shape };
#endif
