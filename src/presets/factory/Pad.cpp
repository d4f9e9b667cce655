// The 30 extra Pad presets, after the core ones. Slow attacks, long releases, wide and wet; a slow
// LFO on the filter keeps held chords moving.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Hands back the Pad table as one string literal with static storage duration, so the pointer
// stays valid for the program's lifetime and needs no release. The text is fixed at compile time
// and is identical on every call. It holds thirty presets, Analog Warmth through Minor Mood Pad.
// Each row declares four oscillators, with silent slots written as all-zero numbers, as in Hollow
// Pad's osc4=Sine,0,0,0.
const char* padExtras()
{
    // Layout matches the other tables: a leading newline, the [Pad] header, names at column 0 and
    // two-space-indented key=value lines. Attack runs from 0.3 (80s Synth Pad, Glassy Keys Pad) to
    // 3 (Cinematic Swell), and release from 2 to 4. lfoRate runs from 0.08 on Evolving Pad up to
    // 5.5 on Soft Organ Pad. Orchestral Pad sets lfoPitch but no lfoCutoff. unison goes up to 7.
    // Lo-Fi Pad, Muted Pad and Pulse Pad omit the unison key, while Soft Organ Pad writes
    // unison=1. Volumes lie between -10 (Lo-Fi Pad) and -13.
    return R"TABLE(
[Pad]
Analog Warmth
  osc1=Saw,0,-7,0.8 osc2=Saw,0,7,0.8 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  unison=2 unisonDetune=0.2 spread=0.85 cutoff=1200 resonance=0.2 filterEnv=0.2 fAttack=1 fDecay=1.5
  fSustain=0.6 fRelease=2 attack=0.8 decay=1.2 sustain=0.9 release=2.5 lfoRate=0.3 lfoCutoff=0.12
  chorus=0.6 reverb=0.55 volume=-12
Silk Strings Pad
  osc1=Triangle,0,-6,0.9 osc2=Saw,0,6,0.5 osc3=Sine,12,0,0.3 osc4=Triangle,-12,0,0.3
  unison=4 unisonDetune=0.25 spread=0.9 cutoff=2000 resonance=0.1 filterEnv=0.1 fAttack=1 fDecay=1.5
  fSustain=0.8 fRelease=2.5 attack=1.5 decay=1.2 sustain=0.9 release=2.8 lfoRate=5 lfoPitch=0.04
  lfoCutoff=0.05 chorus=0.6 reverb=0.6 volume=-12 noise=0.03
Shimmer Pad
  osc1=Triangle,0,0,0.726 osc2=Sine,12,4,0.454 osc3=Sine,24,-4,0.227 osc4=Saw,19,0,0.091
  unison=5 unisonDetune=0.2 spread=1 cutoff=6000 resonance=0.25 filterEnv=0.1 fAttack=1.5 fDecay=2
  fSustain=0.7 fRelease=3 attack=1.5 decay=1.5 sustain=0.85 release=3.5 lfoRate=0.4 lfoCutoff=0.2
  lfoPitch=0.03 chorus=0.7 reverb=0.9 volume=-13
Dark Matter Pad
  osc1=Saw,-12,-8,0.8 osc2=Saw,-12,8,0.8 osc3=Square,0,0,0.3 osc4=Sine,-24,0,0.4
  unison=5 unisonDetune=0.3 spread=1 cutoff=550 resonance=0.45 filterEnv=0.2 fAttack=2 fDecay=2
  fSustain=0.5 fRelease=3 attack=2 decay=1.5 sustain=0.9 release=3.5 lfoRate=0.1 lfoCutoff=0.35
  chorus=0.5 reverb=0.8 volume=-12.5
Lush Unison Pad
  osc1=Saw,0,-10,0.9 osc2=Saw,0,10,0.9 osc3=Square,-12,0,0.4 osc4=Triangle,12,0,0.3
  unison=7 unisonDetune=0.45 spread=1 cutoff=2200 resonance=0.35 filterEnv=0.1 fAttack=1 fDecay=1.5
  fSustain=0.8 fRelease=2.5 attack=1 decay=1.2 sustain=0.9 release=3 lfoRate=0.12 lfoCutoff=0.25
  chorus=0.8 reverb=0.7 volume=-12.5
Vintage Poly Pad
  osc1=Saw,0,-4,0.747 osc2=Square,0,4,0.467 osc3=Saw,12,0,0.187 osc4=Sine,0,0,0
  unison=2 unisonDetune=0.15 spread=0.8 cutoff=1800 resonance=0.3 filterEnv=0.3 fAttack=0.6 fDecay=1.5
  fSustain=0.5 fRelease=2 attack=0.5 decay=1.2 sustain=0.85 release=2.2 lfoRate=0.5 lfoCutoff=0.1
  lfoPitch=0.02 chorus=0.6 reverb=0.55 volume=-13
Breathing Pad
  osc1=Saw,0,-5,0.7 osc2=Triangle,0,5,0.7 osc3=Sine,12,0,0.2 osc4=Saw,-12,0,0.2
  unison=3 unisonDetune=0.2 spread=0.9 noise=0.08 cutoff=1000 resonance=0.3 filterEnv=0.15 fAttack=1.5
  fDecay=2 fSustain=0.5 fRelease=2.5 attack=1.2 decay=1.5 sustain=0.6 release=3 lfoRate=0.18 lfoCutoff=0.45
  chorus=0.5 reverb=0.65 volume=-11
Ethereal Choir
  osc1=Triangle,0,-6,0.722 osc2=Sine,0,6,0.541 osc3=Saw,12,0,0.135 osc4=Triangle,-12,0,0.271
  unison=6 unisonDetune=0.3 spread=1 noise=0.048 cutoff=2000 resonance=0.4 filterEnv=0.05 fAttack=1.5
  fDecay=2 fSustain=0.8 fRelease=3 attack=1.5 decay=1.5 sustain=0.9 release=3.5 lfoRate=4.8 lfoPitch=0.05
  lfoCutoff=0.05 chorus=0.75 reverb=0.9 volume=-13
Sunrise Pad
  osc1=Saw,0,-6,0.8 osc2=Saw,7,6,0.5 osc3=Triangle,12,0,0.4 osc4=Sine,-12,0,0.3
  unison=4 unisonDetune=0.25 spread=0.9 cutoff=900 resonance=0.25 filterEnv=0.55 fAttack=2.5 fDecay=2
  fSustain=0.8 fRelease=3 attack=1.5 decay=1.5 sustain=0.9 release=3 lfoRate=0.15 lfoCutoff=0.1
  chorus=0.55 reverb=0.7 volume=-12.5
Frozen Pad
  osc1=Sine,0,0,0.625 osc2=Triangle,12,5,0.351 osc3=Sine,19,-5,0.156 osc4=Saw,0,0,0.078
  unison=4 unisonDetune=0.15 spread=1 cutoff=4500 resonance=0.3 filterEnv=0.05 fAttack=2 fDecay=2
  fSustain=0.8 fRelease=3 attack=2 decay=2 sustain=1 release=3.5 lfoRate=0.12 lfoCutoff=0.15 chorus=0.6
  reverb=0.9 volume=-13
Evolving Pad
  osc1=Saw,0,-8,0.652 osc2=Square,7,8,0.372 osc3=Triangle,-12,0,0.466 osc4=Sine,12,0,0.186
  unison=5 unisonDetune=0.3 spread=1 cutoff=1300 resonance=0.4 filterEnv=0.3 fAttack=3 fDecay=3
  fSustain=0.6 fRelease=3 attack=2 decay=2 sustain=0.9 release=3.5 lfoRate=0.08 lfoCutoff=0.5 chorus=0.6
  reverb=0.8 volume=-13
Velvet Pad
  osc1=Triangle,0,-4,0.9 osc2=Saw,0,4,0.4 osc3=Sine,-12,0,0.4 osc4=Sine,12,0,0.15
  unison=3 unisonDetune=0.15 spread=0.85 cutoff=1100 resonance=0.15 filterEnv=0.1 fAttack=1 fDecay=1.5
  fSustain=0.7 fRelease=2.5 attack=1 decay=1.2 sustain=0.9 release=2.8 lfoRate=0.25 lfoCutoff=0.1
  chorus=0.55 reverb=0.6 volume=-12
Glassy Keys Pad
  osc1=Sine,0,0,0.831 osc2=Triangle,12,3,0.37 osc3=Square,24,0,0.055 osc4=Sine,19,0,0.139
  unison=2 unisonDetune=0.1 spread=0.8 cutoff=5000 resonance=0.2 filterEnv=0.35 fAttack=0.3 fDecay=1.5
  fSustain=0.4 fRelease=2 attack=0.3 decay=1.5 sustain=0.7 release=2.5 lfoRate=0.35 lfoCutoff=0.08
  chorus=0.5 reverb=0.65 volume=-13
Orchestral Pad
  osc1=Saw,0,-5,0.609 osc2=Square,0,5,0.457 osc3=Triangle,-12,0,0.381 osc4=Saw,12,0,0.152
  unison=3 unisonDetune=0.2 spread=1 cutoff=1200 resonance=0.1 filterEnv=0.5 fAttack=1.5 fDecay=1.5
  fSustain=0.7 fRelease=2.5 attack=1 decay=1.5 sustain=0.9 release=3 lfoRate=5.2 lfoPitch=0.06 chorus=0.5
  reverb=0.75 volume=-13 velocity=0.9
Hollow Pad
  osc1=Square,0,-5,0.532 osc2=Square,12,5,0.266 osc3=Triangle,0,0,0.304 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.2 spread=0.9 cutoff=1500 resonance=0.35 filterEnv=0.1 fAttack=1 fDecay=1.5
  fSustain=0.7 fRelease=2.5 attack=1 decay=1.2 sustain=0.85 release=3 lfoRate=0.3 lfoCutoff=0.15 chorus=0.6
  reverb=0.6 volume=-13
Warm Fifths Pad
  osc1=Saw,0,-5,0.7 osc2=Saw,7,5,0.55 osc3=Triangle,-12,0,0.45 osc4=Sine,12,0,0.15
  unison=3 unisonDetune=0.2 spread=0.9 cutoff=1400 resonance=0.2 filterEnv=0.15 fAttack=1.2 fDecay=1.5
  fSustain=0.7 fRelease=2.5 attack=1 decay=1.2 sustain=0.9 release=2.8 lfoRate=0.2 lfoCutoff=0.12
  chorus=0.5 reverb=0.6 volume=-12
Ambient Wash
  osc1=Triangle,0,-7,0.7 osc2=Saw,12,7,0.3 osc3=Sine,-12,0,0.5 osc4=Sine,19,0,0.12
  unison=6 unisonDetune=0.35 spread=1 noise=0.06 cutoff=1800 resonance=0.25 filterEnv=0.05 fAttack=2.5
  fDecay=2 fSustain=0.8 fRelease=3.5 attack=2.5 decay=2 sustain=1 release=4 lfoRate=0.1 lfoCutoff=0.3
  chorus=0.7 reverb=1 volume=-13
80s Synth Pad
  osc1=Saw,0,-8,0.8 osc2=Saw,0,8,0.8 osc3=Square,12,0,0.2 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.25 spread=0.8 cutoff=2200 resonance=0.3 filterEnv=0.4 fAttack=0.3 fDecay=1
  fSustain=0.5 fRelease=1.5 attack=0.3 decay=1 sustain=0.8 release=2 lfoRate=0.6 lfoCutoff=0.08 chorus=0.8
  reverb=0.55 volume=-12
Detuned Dream
  osc1=Saw,0,-18,0.7 osc2=Saw,0,18,0.7 osc3=Triangle,12,-10,0.35 osc4=Sine,-12,0,0.3
  unison=5 unisonDetune=0.5 spread=1 cutoff=2000 resonance=0.2 filterEnv=0.1 fAttack=1.5 fDecay=2
  fSustain=0.7 fRelease=3 attack=1.5 decay=1.5 sustain=0.9 release=3.5 lfoRate=0.22 lfoCutoff=0.15
  lfoPitch=0.05 chorus=0.7 reverb=0.8 volume=-12
Space Pad
  osc1=Saw,0,-6,0.558 osc2=Triangle,12,6,0.465 osc3=Sine,-12,0,0.465 osc4=Square,19,0,0.056
  unison=5 unisonDetune=0.3 spread=1 noise=0.037 cutoff=2600 resonance=0.35 filterEnv=0.1 fAttack=2 fDecay=2
  fSustain=0.7 fRelease=3 attack=2 decay=2 sustain=0.9 release=3.8 lfoRate=0.15 lfoCutoff=0.3 chorus=0.7
  reverb=0.95 volume=-13
Soft Organ Pad
  osc1=Sine,0,0,0.571 osc2=Sine,12,0,0.321 osc3=Triangle,-12,0,0.285 osc4=Sine,19,0,0.107
  unison=1 spread=0.8 cutoff=3000 resonance=0.1 filterEnv=0 attack=0.5 decay=1 sustain=1 release=2.2
  lfoRate=5.5 lfoCutoff=0.03 chorus=0.7 reverb=0.55 volume=-13
Cinematic Swell
  osc1=Saw,0,-6,0.58 osc2=Saw,0,6,0.58 osc3=Saw,-12,0,0.362 osc4=Triangle,12,0,0.181
  unison=6 unisonDetune=0.3 spread=1 cutoff=700 resonance=0.3 filterEnv=0.5 fAttack=3 fDecay=2 fSustain=0.9
  fRelease=3.5 attack=3 decay=2 sustain=1 release=3.5 lfoRate=0.1 lfoCutoff=0.1 chorus=0.5 reverb=0.85
  volume=-13
Lo-Fi Pad
  osc1=Triangle,0,-10,0.912 osc2=Square,0,10,0.342 osc3=Sine,12,0,0.228 osc4=Saw,0,0,0
  spread=0.8 noise=0.126 cutoff=900 resonance=0.2 filterEnv=0.1 fAttack=0.8 fDecay=1.5 fSustain=0.6
  fRelease=2 attack=0.6 decay=1.2 sustain=0.8 release=2.2 lfoRate=0.7 lfoPitch=0.08 lfoCutoff=0.1 drive=0.25
  chorus=0.55 reverb=0.5 volume=-10
Bright Supersaw Pad
  osc1=Saw,0,0,1 osc2=Saw,12,0,0.5 osc3=Saw,7,0,0.3 osc4=Saw,-12,0,0.3
  unison=7 unisonDetune=0.4 spread=1 cutoff=7000 resonance=0.15 filterEnv=0.05 fAttack=0.5 fDecay=1
  fSustain=0.9 fRelease=2 attack=0.5 decay=1 sustain=0.9 release=2.5 lfoRate=0.25 lfoCutoff=0.05
  chorus=0.45 reverb=0.6 volume=-13
Muted Pad
  osc1=Triangle,0,-4,0.9 osc2=Saw,0,4,0.4 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.8 cutoff=500 resonance=0.15 filterEnv=0.05 fAttack=1 fDecay=1.5 fSustain=0.7 fRelease=2
  attack=0.8 decay=1.2 sustain=0.9 release=2.5 lfoRate=0.2 lfoCutoff=0.05 chorus=0.45 reverb=0.5 volume=-12
Resonant Sweep Pad
  osc1=Saw,0,-7,0.624 osc2=Saw,0,7,0.624 osc3=Square,-12,0,0.234 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.25 spread=0.9 cutoff=600 resonance=0.7 filterEnv=0.7 fAttack=2.5 fDecay=2
  fSustain=0.3 fRelease=2.5 attack=1 decay=1.5 sustain=0.9 release=3 lfoRate=0.12 lfoCutoff=0.3
  chorus=0.5 reverb=0.7 volume=-13
Choral Pad
  osc1=Sine,0,0,0.688 osc2=Triangle,12,-4,0.344 osc3=Sine,19,4,0.172 osc4=Saw,-12,0,0.215
  unison=7 unisonDetune=0.15 spread=1 cutoff=1100 resonance=0.3 filterEnv=0.05 fAttack=1
  fDecay=2 fSustain=0.8 fRelease=3 attack=2 decay=1.5 sustain=0.9 release=3 lfoRate=0.3
  lfoCutoff=0.25 chorus=0.75 reverb=0.8 volume=-13 velocity=0.3
Pulse Pad
  osc1=Square,0,-6,0.49 osc2=Square,0,6,0.42 osc3=Saw,-12,0,0.21 osc4=Sine,12,0,0.105
  spread=0.9 cutoff=1600 resonance=0.3 filterEnv=0.1 fAttack=0.8 fDecay=1.5 fSustain=0.7 fRelease=2.5
  attack=0.6 decay=1.2 sustain=0.85 release=2.5 lfoRate=4 lfoCutoff=0.25 chorus=0.6 reverb=0.6 volume=-13
Heavenly Pad
  osc1=Sine,0,0,0.593 osc2=Triangle,12,5,0.333 osc3=Saw,0,-5,0.185 osc4=Sine,24,0,0.074
  unison=7 unisonDetune=0.25 spread=1 cutoff=3800 resonance=0.2 filterEnv=0.1 fAttack=2 fDecay=2
  fSustain=0.8 fRelease=3.5 attack=2 decay=2 sustain=1 release=4 lfoRate=0.2 lfoCutoff=0.1 lfoPitch=0.02
  chorus=0.7 reverb=1 volume=-13
Minor Mood Pad
  osc1=Saw,0,-6,0.8 osc2=Saw,3,6,0.45 osc3=Triangle,-12,0,0.45 osc4=Sine,7,0,0.15
  unison=4 unisonDetune=0.2 spread=0.9 cutoff=1200 resonance=0.3 filterEnv=0.15 fAttack=1.5 fDecay=2
  fSustain=0.6 fRelease=3 attack=1.2 decay=1.5 sustain=0.9 release=3 lfoRate=0.15 lfoCutoff=0.2 chorus=0.55
  reverb=0.7 volume=-12
)TABLE";
}
} // namespace presettable
