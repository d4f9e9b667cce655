// The five core presets of every category. They come first in their category's block.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns the core table, which holds seven category blocks in this order: Bass, Pad, Arpeggio,
// Sequence, SFX, Soundscape and Instruments. Each block has five presets. The pointer is to
// string-literal storage that stays valid for the whole run of the program.
const char* coreTable()
{
    // The text is two raw literals, split between the Sequence and SFX blocks. Adjacent literals
    // are joined at compile time, so the caller sees one string. The first piece ends with a
    // newline and the second starts with one, which gives the same blank line before [SFX] as
    // between the other blocks. Unlike the extras, core entries may list fewer oscillators: Acid
    // Bass has only osc1 and osc2, and 808 Sub stops at osc3. filterEnv goes negative only in
    // Downlifter and Laser Zap. The Sequence entries all use arpMode="Sequence" and pick named
    // patterns such as "Techno Stab" and "Minor Run".
    return R"TABLE(
[Bass]
808 Sub
  osc1=Sine,0,0,1 osc2=Triangle,0,0,0.25 osc3=Sine,12,0,0.12
  spread=0 cutoff=900 resonance=0 filterEnv=0.5 fAttack=0.001 fDecay=0.08 fSustain=0 fRelease=0.2
  drive=0.35 attack=0.001 decay=1.4 sustain=0 release=0.5 mono=1 glide=0.06 chorus=0 reverb=0 volume=0
Reese Bass
  osc1=Saw,0,-15,1 osc2=Saw,0,15,1 osc3=Saw,-12,0,0.6
  unison=3 unisonDetune=0.3 spread=0.4 cutoff=700 resonance=0.25 filterEnv=0.1 drive=0.3
  attack=0.005 decay=0.3 sustain=1 release=0.2 lfoRate=0.3 lfoCutoff=0.2 mono=1 glide=0.04
  chorus=0.2 reverb=0.05 volume=-3
Acid Bass
  osc1=Saw,0,0,1 osc2=Saw,0,0,0
  spread=0 cutoff=280 resonance=0.82 filterEnv=0.7 fAttack=0.001 fDecay=0.25 fSustain=0.05 fRelease=0.15
  drive=0.45 attack=0.001 decay=0.3 sustain=0.8 release=0.1 mono=1 glide=0.08 chorus=0 reverb=0.08 volume=-2
Wobble Bass
  osc1=Saw,0,-7,1 osc2=Sine,-12,0,0.6 osc3=Square,0,7,0.7 osc4=Saw,12,0,0
  unison=2 unisonDetune=0.2 spread=0.08 cutoff=500 resonance=0.55 filterEnv=0.2 fAttack=0.001 fDecay=0.3
  fSustain=0.4 fRelease=0.2 drive=0.4 attack=0.002 decay=0.4 sustain=1 release=0.15
  lfoRate=2 lfoCutoff=0.6 mono=1 glide=0.05 chorus=0 reverb=0.04 volume=-9
Pluck Bass
  osc1=Saw,0,0,1 osc2=Square,-12,0,0.5 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.06 cutoff=600 resonance=0.3 filterEnv=0.6 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.12
  drive=0.2 attack=0.001 decay=0.35 sustain=0 release=0.12 mono=1 glide=0.03 chorus=0 reverb=0 volume=-3.5

[Pad]
Warm Pad
  osc1=Saw,0,-8,0.8 osc2=Saw,0,8,0.8 osc3=Triangle,-12,0,0.6 osc4=Sine,12,0,0.25
  unison=3 unisonDetune=0.2 spread=0.8 cutoff=1600 resonance=0.15 filterEnv=0.15 fAttack=1.5 fDecay=2
  fSustain=0.6 fRelease=2 attack=1.2 decay=1 sustain=0.9 release=2.5 lfoRate=0.25 lfoCutoff=0.15
  chorus=0.5 reverb=0.5 volume=-10
Dreamy Pad
  osc1=Triangle,0,-6,0.8 osc2=Saw,12,6,0.35 osc3=Sine,0,0,0.6 osc4=Triangle,19,0,0.15
  unison=5 unisonDetune=0.25 spread=1 cutoff=2400 resonance=0.2 filterEnv=0.1 fAttack=2 fDecay=2
  fSustain=0.7 fRelease=3 attack=1.8 decay=1.5 sustain=0.85 release=3.5 lfoRate=0.15 lfoCutoff=0.2
  lfoPitch=0.02 chorus=0.6 reverb=0.8 volume=-12
Supersaw Pad
  osc1=Saw,0,0,1 osc2=Saw,12,0,0.5 osc3=Saw,-12,0,0.4
  unison=7 unisonDetune=0.35 spread=1 cutoff=4500 resonance=0.1 filterEnv=0.05 attack=0.6 decay=1
  sustain=0.9 release=2.5 lfoRate=0.2 lfoCutoff=0.1 chorus=0.4 reverb=0.55 volume=-12
Choir Air
  osc1=Triangle,0,-5,0.8 osc2=Saw,0,5,0.3 osc3=Sine,12,0,0.3 osc4=Triangle,-12,0,0.3
  unison=5 unisonDetune=0.3 spread=0.9 noise=0.15 cutoff=1800 resonance=0.35 filterEnv=0.1 fAttack=1.2
  fDecay=2 fSustain=0.8 fRelease=2.5 attack=1 decay=1.5 sustain=0.9 release=3 lfoRate=4.5 lfoPitch=0.06
  lfoCutoff=0.05 chorus=0.7 reverb=0.75 volume=-12
Glass Pad
  osc1=Sine,0,0,0.778 osc2=Triangle,12,4,0.389 osc3=Sine,24,-4,0.173 osc4=Square,19,0,0.069
  unison=3 unisonDetune=0.15 spread=0.9 cutoff=6000 resonance=0.3 filterEnv=0.2 fAttack=0.4 fDecay=1.5
  fSustain=0.6 fRelease=2.5 attack=0.5 decay=1.2 sustain=0.8 release=3 lfoRate=0.3 lfoCutoff=0.1
  chorus=0.5 reverb=0.7 volume=-13

[Arpeggio]
Classic Up Arp
  osc1=Saw,0,-6,0.9 osc2=Square,12,4,0.4 osc3=Saw,0,6,0.7
  spread=0.8 cutoff=900 resonance=0.35 filterEnv=0.6 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.15
  attack=0.001 decay=0.25 sustain=0 release=0.2 arpMode="Up" arpRate="1/16" arpOctaves=2 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.3 volume=-9
Soft Pluck Arp
  osc1=Triangle,0,0,1 osc2=Sine,12,0,0.4 osc3=Saw,0,5,0.25 osc4=Sine,0,0,0
  spread=0.7 cutoff=1800 resonance=0.2 filterEnv=0.4 fAttack=0.001 fDecay=0.25 fSustain=0 fRelease=0.2
  attack=0.002 decay=0.4 sustain=0 release=0.3 arpMode="Up" arpRate="1/8" arpOctaves=2 arpGate=0.6
  arpSwing=0 seqPattern="Pulse" chorus=0.25 reverb=0.4 volume=-8.5
Gated Chords
  osc1=Saw,0,-8,1 osc2=Saw,0,8,1 osc3=Saw,12,0,0.4
  unison=5 unisonDetune=0.3 spread=1 cutoff=5000 resonance=0.15 filterEnv=0.1 attack=0.001 decay=0.2
  sustain=0.7 release=0.08 arpMode="Chord" arpRate="1/16" arpOctaves=1 arpGate=0.45 arpSwing=0
  seqPattern="Pulse" chorus=0.3 reverb=0.35 volume=-12
Random Bells
  osc1=Sine,0,0,0.9 osc2=Sine,12,3,0.5 osc3=Triangle,19,0,0.35 osc4=Sine,24,-4,0.25
  spread=0.8 cutoff=8000 resonance=0.1 filterEnv=0.2 fAttack=0.001 fDecay=1 fSustain=0.3 fRelease=1
  attack=0.001 decay=1.2 sustain=0 release=1 arpMode="Random" arpRate="1/16" arpOctaves=3 arpGate=0.4
  arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.6 volume=-9
Octave Climber
  osc1=Square,0,0,0.739 osc2=Saw,12,5,0.37 osc3=Sine,-12,0,0.277 osc4=Saw,0,0,0
  spread=0.7 cutoff=1400 resonance=0.4 filterEnv=0.5 fAttack=0.001 fDecay=0.15 fSustain=0.1 fRelease=0.12
  attack=0.001 decay=0.2 sustain=0.2 release=0.15 arpMode="Up" arpRate="1/16" arpOctaves=4 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.3 volume=-12

[Sequence]
Techno Stab Seq
  osc1=Saw,0,-8,1 osc2=Saw,0,8,1 osc3=Square,-12,0,0.5
  cutoff=700 resonance=0.45 filterEnv=0.5 fAttack=0.001 fDecay=0.15 fSustain=0 fRelease=0.1 drive=0.3
  attack=0.001 decay=0.2 sustain=0 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.4 arpSwing=0 seqPattern="Techno Stab" chorus=0.1 reverb=0.25 volume=-9
Pulse Bass Seq
  osc1=Saw,0,0,0.83 osc2=Square,-12,0,0.498 osc3=Sine,-12,0,0.249 osc4=Saw,0,0,0
  spread=0.2 cutoff=500 resonance=0.4 filterEnv=0.55 fAttack=0.001 fDecay=0.12 fSustain=0 fRelease=0.1
  drive=0.25 attack=0.001 decay=0.15 sustain=0.3 release=0.08 mono=1 glide=0.02 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0 reverb=0.1 volume=-7
Offbeat House
  osc1=Saw,0,-6,0.9 osc2=Saw,0,6,0.9 osc3=Square,12,0,0.2 osc4=Sine,-12,0,0.3
  unison=3 unisonDetune=0.2 spread=0.6 cutoff=1800 resonance=0.3 filterEnv=0.35 fAttack=0.001 fDecay=0.2
  fSustain=0.2 fRelease=0.15 attack=0.002 decay=0.25 sustain=0.4 release=0.15 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.5 arpSwing=0.1 seqPattern="Offbeat" chorus=0.3 reverb=0.3 volume=-10
Broken Glass Seq
  osc1=Sine,0,0,0.803 osc2=Triangle,12,5,0.446 osc3=Sine,24,-5,0.223 osc4=Square,19,0,0.089
  spread=0.8 cutoff=6000 resonance=0.25 filterEnv=0.3 fAttack=0.001 fDecay=0.3 fSustain=0.1 fRelease=0.3
  attack=0.001 decay=0.5 sustain=0 release=0.4 arpMode="Sequence" arpRate="1/16" arpOctaves=2 arpGate=0.4
  arpSwing=0 seqPattern="Broken" chorus=0.3 reverb=0.5 volume=-15
Minor Run Seq
  osc1=Saw,0,-5,1 osc2=Square,0,5,0.5 osc3=Saw,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.5 cutoff=1200 resonance=0.5 filterEnv=0.45 fAttack=0.001 fDecay=0.18 fSustain=0.1 fRelease=0.12
  drive=0.15 attack=0.001 decay=0.25 sustain=0.2 release=0.12 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0 seqPattern="Minor Run" chorus=0.2 reverb=0.25 volume=-12
)TABLE"
           R"TABLE(
[SFX]
Noise Riser
  osc1=Saw,0,0,0.3 osc2=Saw,0,0,0
  noise=0.9 spread=0.8 cutoff=200 resonance=0.6 filterEnv=0.9 fAttack=4 fDecay=1 fSustain=1 fRelease=1
  attack=3 decay=1 sustain=1 release=2 lfoRate=8 lfoCutoff=0.15 chorus=0.3 reverb=0.7 volume=-12
Downlifter
  osc1=Saw,0,0,0.4 osc2=Saw,0,7,0.2
  noise=0.8 spread=0.8 cutoff=8000 resonance=0.5 filterEnv=-0.9 fAttack=3 fDecay=1 fSustain=1 fRelease=2
  attack=0.01 decay=3 sustain=0.2 release=2 lfoRate=6 lfoPitch=0.3 chorus=0.3 reverb=0.7 volume=-12
Laser Zap
  osc1=Square,24,0,1 osc2=Saw,12,0,0.5
  cutoff=9000 resonance=0.8 filterEnv=-0.8 fAttack=0.001 fDecay=0.25 fSustain=0 fRelease=0.1
  attack=0.001 decay=0.3 sustain=0 release=0.1 lfoRate=14 lfoPitch=0.6 chorus=0 reverb=0.3 volume=-14
Alarm Siren
  osc1=Square,12,0,0.533 osc2=Saw,12,5,0.267
  spread=0.8 cutoff=3500 resonance=0.3 filterEnv=0 attack=0.01 decay=0.5 sustain=1 release=0.3
  lfoRate=1.5 lfoPitch=1 chorus=0.1 reverb=0.4 volume=-15
Impact Hit
  osc1=Sine,-24,0,1 osc2=Saw,-12,0,0.5 osc3=Square,-24,0,0.3
  noise=0.6 spread=0.9 cutoff=1500 resonance=0.2 filterEnv=0.8 fAttack=0.001 fDecay=0.4 fSustain=0
  fRelease=0.5 drive=0.4 attack=0.001 decay=1.5 sustain=0 release=1.5 chorus=0 reverb=0.8 volume=-8

[Soundscape]
Deep Space Drone
  osc1=Saw,-12,-6,0.7 osc2=Saw,-12,6,0.7 osc3=Sine,-24,0,0.6 osc4=Triangle,7,0,0.3
  unison=3 unisonDetune=0.3 spread=1 cutoff=600 resonance=0.4 filterEnv=0.1 fAttack=4 fDecay=4 fSustain=0.7
  fRelease=4 attack=3 decay=2 sustain=1 release=5 lfoRate=0.07 lfoCutoff=0.5 chorus=0.6 reverb=1 volume=-13
Ocean Air
  osc1=Triangle,0,-4,0.6 osc2=Sine,12,4,0.3 osc3=Saw,-12,0,0.2 osc4=Sine,7,0,0.15
  unison=5 unisonDetune=0.3 spread=1 noise=0.35 cutoff=1500 resonance=0.3 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.8 fRelease=4 attack=2.5 decay=2 sustain=1 release=4.5 lfoRate=0.1 lfoCutoff=0.45
  chorus=0.7 reverb=1 volume=-13
Frozen Forest
  osc1=Sine,0,0,0.7 osc2=Triangle,12,6,0.4 osc3=Sine,19,-6,0.2 osc4=Saw,-12,0,0.15
  unison=5 unisonDetune=0.2 spread=1 noise=0.05 cutoff=4000 resonance=0.35 filterEnv=0.15 fAttack=2 fDecay=3
  fSustain=0.6 fRelease=4 attack=2 decay=2.5 sustain=0.9 release=5 lfoRate=0.2 lfoCutoff=0.3 lfoPitch=0.02
  chorus=0.6 reverb=1 volume=-15
Night City
  osc1=Saw,0,-7,0.6 osc2=Square,-12,7,0.4 osc3=Triangle,7,0,0.3 osc4=Sine,-24,0,0.3
  unison=3 unisonDetune=0.25 spread=0.9 noise=0.08 cutoff=1100 resonance=0.45 filterEnv=0.1 fAttack=2 fDecay=3
  fSustain=0.6 fRelease=3 attack=1.5 decay=2 sustain=0.9 release=4 lfoRate=0.12 lfoCutoff=0.35
  chorus=0.5 reverb=0.85 volume=-13.5
Cathedral Haze
  osc1=Triangle,0,0,0.7 osc2=Saw,12,-5,0.3 osc3=Sine,-12,5,0.5 osc4=Triangle,19,0,0.15
  unison=7 unisonDetune=0.2 spread=1 cutoff=2200 resonance=0.2 filterEnv=0.05 fAttack=3 fDecay=3 fSustain=0.8
  fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.05 lfoCutoff=0.2 chorus=0.8 reverb=1 volume=-13

[Instruments]
Electric Piano
  osc1=Sine,0,0,1 osc2=Triangle,12,2,0.35 osc3=Square,0,-3,0.15
  spread=0.4 cutoff=3000 resonance=0.1 filterEnv=0.3 fAttack=0.001 fDecay=0.6 fSustain=0.2 fRelease=0.4
  drive=0.15 attack=0.002 decay=1.5 sustain=0.3 release=0.5 lfoRate=4.5 lfoPitch=0.03 chorus=0.45
  reverb=0.25 volume=-7
Strings
  osc1=Saw,0,-6,0.566 osc2=Saw,0,6,0.566 osc3=Saw,-12,0,0.189 osc4=Triangle,12,0,0.094
  unison=3 unisonDetune=0.2 spread=0.9 cutoff=3500 resonance=0.1 filterEnv=0.1 fAttack=0.3 fDecay=1
  fSustain=0.8 fRelease=0.8 attack=0.35 decay=1 sustain=0.9 release=1.2 lfoRate=5.5 lfoPitch=0.05
  chorus=0.5 reverb=0.5 volume=-11
Brass Section
  osc1=Saw,0,-5,0.603 osc2=Saw,0,5,0.482 osc3=Square,-12,0,0.12 osc4=Saw,12,0,0
  spread=0.6 cutoff=1400 resonance=0.15 filterEnv=0.5 fAttack=0.05 fDecay=0.4 fSustain=0.5 fRelease=0.3
  drive=0.1 attack=0.04 decay=0.5 sustain=0.85 release=0.3 lfoRate=5 lfoPitch=0.04 chorus=0.3 reverb=0.35
  volume=-11
Flute
  osc1=Triangle,0,0,1 osc2=Sine,12,0,0.15
  noise=0.12 spread=0.2 cutoff=2800 resonance=0.15 filterEnv=0.15 fAttack=0.08 fDecay=0.3 fSustain=0.7
  fRelease=0.2 attack=0.07 decay=0.3 sustain=0.85 release=0.25 lfoRate=5 lfoPitch=0.12 mono=1 glide=0.03
  chorus=0.1 reverb=0.35 volume=-4
Organ
  osc1=Sine,0,0,0.527 osc2=Sine,12,0,0.329 osc3=Sine,-12,0,0.329 osc4=Sine,19,0,0.165
  spread=0.5 cutoff=6000 resonance=0 filterEnv=0 attack=0.005 decay=0.1 sustain=1 release=0.08
  lfoRate=6 lfoCutoff=0.02 chorus=0.7 reverb=0.3 volume=-11
)TABLE";
}
} // namespace presettable
