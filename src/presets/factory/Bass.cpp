// The 30 extra Bass presets, after the core ones. Monophonic with glide unless they are meant to
// be played as chords or stabs; reverb stays almost dry so the low end keeps its punch.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns the extra Bass block. As with the other table functions, the pointer is to
// string-literal storage that stays valid for the whole run and must not be freed or modified.
const char* bassExtras()
{
    // All 30 entries sit under one [Bass] header, the same tag that opens the core table. Key
    // order varies between entries: Funk Pluck Bass puts velocity before drive on its last line,
    // and Fuzz Bass adds lfoRate and lfoCutoff after volume. Most entries set mono=1 with a glide
    // value. Synthwave Bass, Octave Bass, Rolling Trance Bass, Soft Sine Bass, Plucky Sub, Deep
    // House Bass and Garage Bass leave mono out. Rolling Trance Bass is the only one with arp
    // keys, using arpMode="Sequence" and seqPattern="Offbeat". Reverb stays between 0 and 0.08
    // throughout.
    return R"TABLE(
[Bass]
Sub Rumble
  osc1=Sine,0,0,1 osc2=Sine,-12,0,0.35 osc3=Triangle,0,0,0.15 osc4=Saw,0,0,0
  spread=0 cutoff=220 resonance=0 filterEnv=0 fAttack=0.001 fDecay=0.3 fSustain=1 fRelease=0.3 drive=0.15
  attack=0.005 decay=1 sustain=1 release=0.35 mono=1 glide=0.05 chorus=0 reverb=0 volume=-8
Long 808
  osc1=Sine,0,0,1 osc2=Sine,12,0,0.1 osc3=Triangle,0,0,0.2 osc4=Sine,0,0,0
  spread=0 cutoff=800 resonance=0 filterEnv=0.4 fAttack=0.001 fDecay=0.1 fSustain=0 fRelease=0.2 drive=0.3
  attack=0.001 decay=3 sustain=0 release=0.6 mono=1 glide=0.12 chorus=0 reverb=0 volume=-8.5
Distorted 808
  osc1=Sine,0,0,1 osc2=Triangle,0,0,0.4 osc3=Square,12,0,0.08 osc4=Sine,0,0,0
  spread=0.1 cutoff=1500 resonance=0.1 filterEnv=0.3 fAttack=0.001 fDecay=0.15 fSustain=0.2 fRelease=0.2
  drive=0.85 attack=0.001 decay=1.8 sustain=0 release=0.4 mono=1 glide=0.08 chorus=0 reverb=0.02 volume=-5
Square Sub
  osc1=Square,0,0,0.451 osc2=Sine,-12,0,0.338 osc3=Square,0,5,0.113 osc4=Sine,0,0,0
  spread=0.1 cutoff=450 resonance=0.2 filterEnv=0.2 fAttack=0.001 fDecay=0.2 fSustain=0.3 fRelease=0.2
  attack=0.002 decay=0.5 sustain=0.9 release=0.2 mono=1 glide=0.05 chorus=0 reverb=0 volume=-9
Rubber Bass
  osc1=Triangle,0,0,1 osc2=Square,0,0,0.35 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.1 cutoff=350 resonance=0.55 filterEnv=0.6 fAttack=0.001 fDecay=0.22 fSustain=0.1 fRelease=0.15
  drive=0.15 attack=0.001 decay=0.45 sustain=0.5 release=0.15 mono=1 glide=0.1 chorus=0.05 reverb=0.03 volume=-5.5
Funk Pluck Bass
  osc1=Saw,0,0,0.9 osc2=Square,12,-4,0.4 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.08 cutoff=500 resonance=0.85 filterEnv=0.8 fAttack=0.001 fDecay=0.08 fSustain=0 fRelease=0.08
  attack=0.001 decay=0.5 sustain=0 release=0.08 mono=1 glide=0.02 chorus=0 reverb=0.04 volume=-6.5
  velocity=0.9 drive=0.25
Classic Mono Bass
  osc1=Saw,0,0,0.77 osc2=Square,-12,0,0.462 osc3=Saw,0,7,0.231 osc4=Sine,0,0,0
  spread=0.1 cutoff=650 resonance=0.35 filterEnv=0.45 fAttack=0.001 fDecay=0.3 fSustain=0.25 fRelease=0.2
  drive=0.1 attack=0.002 decay=0.4 sustain=0.85 release=0.15 mono=1 glide=0.06 chorus=0 reverb=0.02 volume=-9
Dark Reese
  osc1=Sine,-12,0,0.7 osc2=Saw,0,20,1 osc3=Saw,0,-20,1 osc4=Square,0,0,0
  unison=3 unisonDetune=0.4 spread=0.05 cutoff=380 resonance=0.3 filterEnv=0.05 fAttack=0.01 fDecay=0.5
  fSustain=0.6 fRelease=0.3 drive=0.35 attack=0.005 decay=0.4 sustain=1 release=0.3 lfoRate=0.15
  lfoCutoff=0.25 mono=1 glide=0.06 chorus=0.15 reverb=0.04 volume=-8
Neuro Bass
  osc1=Saw,0,-10,1 osc2=Sine,-12,0,0.5 osc3=Saw,12,0,0.3 osc4=Square,0,10,0.8
  unison=2 unisonDetune=0.3 spread=0.06 cutoff=900 resonance=0.6 filterEnv=0.3 fAttack=0.001 fDecay=0.2
  fSustain=0.4 fRelease=0.2 drive=0.7 attack=0.001 decay=0.4 sustain=1 release=0.15 lfoRate=4 lfoCutoff=0.45
  mono=1 glide=0.05 chorus=0.1 reverb=0.03 volume=-7.5
Growl Bass
  osc1=Saw,0,-6,1 osc2=Sine,-12,0,0.6 osc3=Square,0,6,0.7 osc4=Saw,0,0,0
  unison=2 unisonDetune=0.25 spread=0.06 cutoff=600 resonance=0.7 filterEnv=0.25 fAttack=0.001 fDecay=0.3
  fSustain=0.5 fRelease=0.2 drive=0.6 attack=0.001 decay=0.5 sustain=1 release=0.2 lfoRate=3 lfoCutoff=0.5
  mono=1 glide=0.07 chorus=0.05 reverb=0.03 volume=-8.5
Talking Bass
  osc1=Saw,0,0,1 osc2=Sine,-12,0,0.5 osc3=Square,0,3,0.6 osc4=Saw,0,0,0
  spread=0.08 cutoff=700 resonance=0.75 filterEnv=0.2 fAttack=0.05 fDecay=0.4 fSustain=0.5 fRelease=0.2
  drive=0.3 attack=0.003 decay=0.6 sustain=0.9 release=0.2 lfoRate=1.5 lfoCutoff=0.55 mono=1 glide=0.1
  chorus=0.05 reverb=0.04 volume=-9
Synthwave Bass
  osc1=Saw,0,-5,0.565 osc2=Square,-12,0,0.226 osc3=Saw,0,5,0.452 osc4=Sine,0,0,0
  spread=0.08 cutoff=800 resonance=0.25 filterEnv=0.4 fAttack=0.001 fDecay=0.25 fSustain=0.2 fRelease=0.2
  attack=0.002 decay=0.35 sustain=0.6 release=0.2 chorus=0.2 reverb=0.06 volume=-9
Octave Bass
  osc1=Saw,0,0,0.467 osc2=Sine,-12,0,0.35 osc3=Saw,12,0,0.292 osc4=Square,0,0,0
  spread=0.1 cutoff=1000 resonance=0.2 filterEnv=0.35 fAttack=0.001 fDecay=0.2 fSustain=0.3 fRelease=0.15
  attack=0.001 decay=0.3 sustain=0.7 release=0.15 chorus=0.1 reverb=0.05 volume=-9
Rolling Trance Bass
  osc1=Saw,0,-4,1 osc2=Sine,-12,0,0.4 osc3=Saw,0,4,0.7 osc4=Square,0,0,0
  spread=0.1 cutoff=600 resonance=0.35 filterEnv=0.5 fAttack=0.001 fDecay=0.12 fSustain=0 fRelease=0.1
  drive=0.2 attack=0.001 decay=0.15 sustain=0.2 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0 seqPattern="Offbeat" chorus=0 reverb=0.05 volume=-7.5
Slow Wobble
  osc1=Saw,0,-8,1 osc2=Sine,-12,0,0.6 osc3=Square,0,8,0.6 osc4=Saw,0,0,0
  spread=0.08 cutoff=420 resonance=0.5 filterEnv=0.1 fAttack=0.01 fDecay=0.4 fSustain=0.6 fRelease=0.3
  drive=0.35 attack=0.002 decay=0.5 sustain=1 release=0.25 lfoRate=1 lfoCutoff=0.65 mono=1 glide=0.08
  chorus=0.05 reverb=0.04 volume=-9
Dubstep Yoi
  osc1=Saw,0,-7,1 osc2=Square,-12,0,0.5 osc3=Saw,0,7,0.9 osc4=Sine,-12,0,0.4
  spread=0.05 cutoff=550 resonance=0.8 filterEnv=0.55 fAttack=0.08 fDecay=0.25 fSustain=0.3 fRelease=0.2
  drive=0.55 attack=0.001 decay=0.4 sustain=1 release=0.2 lfoRate=6 lfoCutoff=0.4 mono=1 glide=0.15
  chorus=0.1 reverb=0.05 volume=-8.5
Analog Mono
  osc1=Square,0,0,1 osc2=Triangle,-12,0,0.7 osc3=Saw,0,-12,0.3 osc4=Sine,0,0,0
  spread=0.1 cutoff=450 resonance=0.55 filterEnv=0.7 fAttack=0.001 fDecay=0.5 fSustain=0.15 fRelease=0.25
  drive=0.35 attack=0.002 decay=0.5 sustain=0.8 release=0.18 mono=1 glide=0.12 chorus=0.05 reverb=0.03 volume=-8
  velocity=0.9
Soft Sine Bass
  osc1=Sine,0,0,0.493 osc2=Triangle,12,0,0.099 osc3=Sine,12,0,0.039 osc4=Saw,0,0,0
  spread=0 cutoff=500 resonance=0 filterEnv=0.1 fAttack=0.01 fDecay=0.3 fSustain=0.5 fRelease=0.3
  attack=0.01 decay=0.8 sustain=0.8 release=0.3 chorus=0 reverb=0.02 volume=-9
Acid Squelch
  osc1=Saw,0,0,1 osc2=Square,0,0,0.3 osc3=Saw,0,0,0 osc4=Saw,0,0,0
  spread=0 cutoff=240 resonance=0.9 filterEnv=0.85 fAttack=0.001 fDecay=0.2 fSustain=0 fRelease=0.1
  drive=0.6 attack=0.001 decay=0.25 sustain=0.7 release=0.1 mono=1 glide=0.1 chorus=0 reverb=0.06 volume=-6
Acid Square
  osc1=Square,0,0,1 osc2=Saw,0,0,0 osc3=Square,0,0,0 osc4=Saw,0,0,0
  spread=0 cutoff=300 resonance=0.8 filterEnv=0.7 fAttack=0.001 fDecay=0.22 fSustain=0.05 fRelease=0.12
  drive=0.4 attack=0.001 decay=0.3 sustain=0.75 release=0.1 mono=1 glide=0.08 chorus=0 reverb=0.05 volume=-8.5
Plucky Sub
  osc1=Sine,0,0,0.828 osc2=Triangle,12,0,0.25 osc3=Sine,12,0,0.083 osc4=Saw,0,0,0
  spread=0.05 cutoff=300 resonance=0.4 filterEnv=0.75 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.1
  attack=0.001 decay=0.45 sustain=0 release=0.12 chorus=0 reverb=0.02 volume=-9 velocity=0.8
Wide Saw Bass
  osc1=Sine,-12,0,0.5 osc2=Saw,0,8,1 osc3=Saw,0,-8,1 osc4=Square,0,0,0
  unison=3 unisonDetune=0.45 spread=0.08 cutoff=1100 resonance=0.2 filterEnv=0.3 fAttack=0.001 fDecay=0.3
  fSustain=0.4 fRelease=0.2 drive=0.2 attack=0.003 decay=0.4 sustain=0.9 release=0.2 mono=1 glide=0.05
  chorus=0.2 reverb=0.05 volume=-8
Fuzz Bass
  osc1=Square,0,0,1 osc2=Saw,0,-25,0.7 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.1 cutoff=1300 resonance=0.15 filterEnv=0.2 fAttack=0.001 fDecay=0.3 fSustain=0.5 fRelease=0.2
  drive=0.9 attack=0.001 decay=0.5 sustain=0.9 release=0.15 mono=1 glide=0.04 chorus=0 reverb=0.03 volume=-7
  lfoRate=5.5 lfoCutoff=0.1
Hoover Bass
  osc1=Square,-12,0,0.5 osc2=Saw,12,15,0.6 osc3=Saw,0,-15,1 osc4=Saw,0,0,0
  unison=3 unisonDetune=0.5 spread=0.05 cutoff=1200 resonance=0.2 filterEnv=0.3 fAttack=0.05 fDecay=0.5
  fSustain=0.5 fRelease=0.3 drive=0.3 attack=0.005 decay=0.6 sustain=0.9 release=0.3 lfoRate=0.5
  lfoCutoff=0.1 mono=1 glide=0.25 chorus=0.2 reverb=0.06 volume=-8
Electro Bass
  osc1=Square,0,0,1 osc2=Saw,0,-3,0.6 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.2 cutoff=900 resonance=0.5 filterEnv=0.55 fAttack=0.001 fDecay=0.15 fSustain=0.2 fRelease=0.1
  drive=0.25 attack=0.001 decay=0.25 sustain=0.6 release=0.1 mono=1 glide=0.03 chorus=0.05 reverb=0.04 volume=-7
Deep House Bass
  osc1=Sine,0,0,1 osc2=Saw,0,0,0.35 osc3=Triangle,12,0,0.15 osc4=Saw,0,0,0
  spread=0.1 cutoff=550 resonance=0.25 filterEnv=0.45 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  drive=0.15 attack=0.002 decay=0.35 sustain=0.4 release=0.15 chorus=0.05 reverb=0.04 volume=-8
Garage Bass
  osc1=Saw,0,-6,0.502 osc2=Sine,-12,0,0.279 osc3=Square,0,6,0.334 osc4=Saw,0,0,0
  spread=0.08 cutoff=750 resonance=0.4 filterEnv=0.4 fAttack=0.01 fDecay=0.25 fSustain=0.3 fRelease=0.15
  drive=0.3 attack=0.002 decay=0.3 sustain=0.7 release=0.12 lfoRate=2 lfoCutoff=0.15 chorus=0.1 reverb=0.04
  volume=-9
Gliding Lead Bass
  osc1=Saw,0,0,1 osc2=Square,12,5,0.4 osc3=Saw,-12,0,0.5 osc4=Sine,0,0,0
  spread=0.2 cutoff=1400 resonance=0.35 filterEnv=0.3 fAttack=0.01 fDecay=0.3 fSustain=0.5 fRelease=0.2
  drive=0.2 attack=0.003 decay=0.5 sustain=0.9 release=0.2 mono=1 glide=0.2 chorus=0.15 reverb=0.08 volume=-9
Trap Slide 808
  osc1=Sine,0,0,1 osc2=Triangle,0,0,0.3 osc3=Sine,12,0,0.1 osc4=Saw,0,0,0
  spread=0 cutoff=1000 resonance=0 filterEnv=0.3 fAttack=0.001 fDecay=0.1 fSustain=0 fRelease=0.2 drive=0.5
  attack=0.001 decay=2.5 sustain=0.2 release=0.6 mono=1 glide=0.22 chorus=0 reverb=0 volume=-5.5
Industrial Bass
  osc1=Square,0,-10,1 osc2=Square,7,0,0.5 osc3=Saw,-12,0,0.5 osc4=Sine,0,0,0
  spread=0.1 cutoff=900 resonance=0.7 filterEnv=0.4 fAttack=0.001 fDecay=0.2 fSustain=0.3 fRelease=0.15
  drive=0.8 attack=0.001 decay=0.3 sustain=0.8 release=0.15 lfoRate=12 lfoCutoff=0.35 mono=1 glide=0.03
  chorus=0.1 reverb=0.07 volume=-5.5
)TABLE";
}
} // namespace presettable
