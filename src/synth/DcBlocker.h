#pragma once

#include "synth/VoiceKernel.h"

/** A second-order Butterworth high-pass far below hearing, for one voice's stereo signal. Drive on
    resonant, asymmetric waveforms leaves a DC offset and sub-sonic drift that would eat headroom
    and thump through the effects. At 5 Hz the response is down 0.02 dB at 20 Hz and 28 dB at 1 Hz.

    Transposed direct form in double precision: with its poles this close to DC a float biquad
    would drown in its own rounding noise, and the double form carries a short dependency chain
    (two multiply-adds a sample), which keeps it cheap on every voice. The voice kernel runs it. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 5.0;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { state.l1 = state.l2 = state.r1 = state.r2 = 0.0; }

    voicekernel::DcFilter& filter() noexcept { return state; }

private:
    voicekernel::DcFilter state;
};
