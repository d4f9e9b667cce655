// The voice kernel for any CPU of the build's baseline instruction set.
#include "synth/VoiceKernelCode.h"
#include "synth/kernels/KernelTables.h"

const voicekernel::Kernel voicekernel::portableKernel{ "portable", addOscillator, shape };
