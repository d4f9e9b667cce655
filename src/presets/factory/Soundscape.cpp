// The 30 extra Soundscape presets, after the core ones. Drones and textures: wide unison, very slow
// LFOs, long releases into a full reverb.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns a pointer to a string literal with static storage duration, so the text lives for the
// whole program and must not be freed or written to by the caller. The function keeps no state and
// does no parsing. It hands back the same characters on every call, leaving the layout to be read
// by whatever consumes the factory tables. It follows the same pattern as the other category
// functions declared in FactoryTables.h, so a new category can be added the same way.
const char* soundscapeExtras()
{
    // The layout is the same as the other factory tables. A bracketed section line comes first,
    // then a preset name on an unindented line, then its space-separated key=value pairs on
    // indented lines. Keys are optional per preset: Lost Signal and Wind Chimes give no unison,
    // and Eternal Drone sets filterEnv=0 with no filter envelope times. Key order also varies, for
    // example lfoPitch comes after volume in Galactic Drift. Where unison is given it ranges from
    // 3 to 7. No preset in this section sets any arp or seqPattern key.
    return R"TABLE(
[Soundscape]
Arctic Wind
  osc1=Sine,12,0,0.341 osc2=Triangle,19,0,0.171 osc3=Saw,0,0,0.171 osc4=Sine,0,0,0
  unison=5 unisonDetune=0.3 spread=1 noise=1 cutoff=1400 resonance=0.5 filterEnv=0.1 fAttack=2.5 fDecay=3
  fSustain=0.6 fRelease=4 attack=2.5 decay=3 sustain=1 release=4.5 lfoRate=0.15 lfoCutoff=0.55 chorus=0.6
  reverb=1 volume=-12
Desert Heat
  osc1=Saw,0,-6,0.6 osc2=Triangle,7,6,0.5 osc3=Sine,-12,0,0.5 osc4=Saw,12,0,0.1
  unison=4 unisonDetune=0.25 spread=0.9 cutoff=1800 resonance=0.3 filterEnv=0.1 fAttack=2 fDecay=2.5
  fSustain=0.7 fRelease=3 attack=2 decay=2.5 sustain=0.9 release=4 lfoRate=0.4 lfoCutoff=0.2 lfoPitch=0.06
  chorus=0.7 reverb=0.85 volume=-13
Underwater
  osc1=Sine,0,0,0.7 osc2=Triangle,-12,5,0.5 osc3=Saw,0,-5,0.2 osc4=Sine,12,0,0.15
  unison=4 unisonDetune=0.2 spread=1 noise=0.1 cutoff=450 resonance=0.55 filterEnv=0.05 fAttack=2 fDecay=3
  fSustain=0.7 fRelease=4 attack=1.5 decay=2.5 sustain=1 release=4 lfoRate=0.25 lfoCutoff=0.45
  lfoPitch=0.05 chorus=0.8 reverb=0.95 volume=-14.5
Galactic Drift
  osc1=Saw,0,-8,0.6 osc2=Saw,7,8,0.4 osc3=Sine,-12,0,0.5 osc4=Triangle,19,0,0.15
  unison=6 unisonDetune=0.35 spread=1 cutoff=1600 resonance=0.35 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=2.5 decay=2.5 sustain=1 release=5 lfoRate=0.05 lfoCutoff=0.4 chorus=0.65
  reverb=1 volume=-14 lfoPitch=0.1
Rainforest Mist
  osc1=Triangle,0,-4,0.6 osc2=Sine,12,4,0.4 osc3=Sine,19,0,0.15 osc4=Saw,0,0,0
  unison=5 unisonDetune=0.25 spread=1 noise=0.3 cutoff=2500 resonance=0.3 filterEnv=0.05 fAttack=2 fDecay=3
  fSustain=0.7 fRelease=4 attack=2 decay=2.5 sustain=1 release=4.5 lfoRate=0.3 lfoCutoff=0.3 chorus=0.7
  reverb=0.95 volume=-12.5
Haunted Halls
  osc1=Saw,0,-10,0.5 osc2=Square,1,10,0.3 osc3=Sine,-12,0,0.5 osc4=Triangle,6,0,0.2
  unison=5 unisonDetune=0.4 spread=1 noise=0.08 cutoff=900 resonance=0.7 filterEnv=0.1 fAttack=2.5 fDecay=3
  fSustain=0.6 fRelease=4 attack=2 decay=3 sustain=0.9 release=5 lfoRate=0.09 lfoCutoff=0.45 lfoPitch=0.1
  chorus=0.6 reverb=1 volume=-14.5
Morning Light
  osc1=Triangle,0,0,0.7 osc2=Sine,12,3,0.45 osc3=Saw,7,-3,0.2 osc4=Sine,24,0,0.08
  unison=4 unisonDetune=0.2 spread=0.95 cutoff=4000 resonance=0.1 filterEnv=0.15 fAttack=2.5 fDecay=2.5
  fSustain=0.8 fRelease=3 attack=2.5 decay=2 sustain=1 release=3.5 lfoRate=0.2 lfoCutoff=0.1 chorus=0.6
  reverb=0.85 volume=-13.5
Dark Abyss
  osc1=Saw,-12,-8,0.7 osc2=Saw,-12,8,0.7 osc3=Sine,-24,0,0.6 osc4=Square,-5,0,0.15
  unison=5 unisonDetune=0.35 spread=1 cutoff=350 resonance=0.5 filterEnv=0.05 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.05 lfoCutoff=0.5 chorus=0.55
  reverb=1 volume=-14
Celestial Choir
  osc1=Triangle,0,-5,0.7 osc2=Sine,12,5,0.5 osc3=Saw,0,0,0.2 osc4=Triangle,19,0,0.12
  unison=7 unisonDetune=0.3 spread=1 noise=0.05 cutoff=2200 resonance=0.45 filterEnv=0.05 fAttack=2.5
  fDecay=3 fSustain=0.8 fRelease=4 attack=2.5 decay=2.5 sustain=1 release=5 lfoRate=0.35 lfoCutoff=0.1
  lfoPitch=0.04 chorus=0.8 reverb=1 volume=-14.5
Storm Front
  osc1=Saw,-12,-6,0.638 osc2=Square,-12,6,0.382 osc3=Sine,-24,0,0.638 osc4=Saw,0,0,0
  unison=4 unisonDetune=0.35 spread=1 noise=0.766 cutoff=700 resonance=0.4 filterEnv=0.15 fAttack=2 fDecay=3
  fSustain=0.6 fRelease=4 drive=0.2 attack=1.5 decay=3 sustain=1 release=4 lfoRate=0.8 lfoCutoff=0.45
  chorus=0.5 reverb=0.95 volume=-12
Crystal Cave
  osc1=Sine,0,0,0.7 osc2=Triangle,12,6,0.4 osc3=Sine,24,-6,0.2 osc4=Square,19,0,0.04
  unison=3 unisonDetune=0.15 spread=1 cutoff=6000 resonance=0.35 filterEnv=0.15 fAttack=1 fDecay=3
  fSustain=0.5 fRelease=4 attack=1.2 decay=3 sustain=0.8 release=5 lfoRate=0.3 lfoCutoff=0.15 lfoPitch=0.02
  chorus=0.65 reverb=1 volume=-14
Distant Planet
  osc1=Saw,0,-7,0.5 osc2=Triangle,7,7,0.5 osc3=Sine,-12,0,0.5 osc4=Sine,19,0,0.12
  unison=5 unisonDetune=0.3 spread=1 cutoff=1200 resonance=0.4 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=3 decay=2.5 sustain=1 release=5 lfoRate=0.06 lfoCutoff=0.35 lfoPitch=0.08
  chorus=0.7 reverb=1 volume=-13
Ocean Floor
  osc1=Sine,-12,0,0.7 osc2=Triangle,-12,6,0.5 osc3=Saw,0,-6,0.2 osc4=Sine,0,0,0
  unison=4 unisonDetune=0.25 spread=1 noise=0.2 cutoff=400 resonance=0.45 filterEnv=0.05 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=2.5 decay=3 sustain=1 release=5 lfoRate=0.07 lfoCutoff=0.4 chorus=0.7
  reverb=1 volume=-12.5
Night Forest
  osc1=Triangle,0,-5,0.6 osc2=Sine,7,5,0.4 osc3=Saw,-12,0,0.2 osc4=Sine,19,0,0.1
  unison=4 unisonDetune=0.25 spread=1 noise=0.15 cutoff=1300 resonance=0.35 filterEnv=0.05 fAttack=2.5
  fDecay=3 fSustain=0.7 fRelease=4 attack=2 decay=2.5 sustain=1 release=4.5 lfoRate=0.5 lfoCutoff=0.25
  chorus=0.6 reverb=0.95 volume=-12.5
Time Stretch
  osc1=Saw,0,-12,0.6 osc2=Saw,0,12,0.6 osc3=Square,12,0,0.2 osc4=Sine,-12,0,0.4
  unison=7 unisonDetune=0.5 spread=1 cutoff=1800 resonance=0.5 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.15 lfoCutoff=0.3 lfoPitch=0.3
  chorus=0.75 reverb=1 volume=-14
Ancient Temple
  osc1=Triangle,0,0,0.7 osc2=Sine,7,0,0.4 osc3=Saw,-12,4,0.3 osc4=Sine,12,-4,0.2
  unison=3 unisonDetune=0.2 spread=0.95 noise=0.04 cutoff=1500 resonance=0.4 filterEnv=0.1 fAttack=2
  fDecay=3 fSustain=0.6 fRelease=4 attack=2 decay=3 sustain=0.9 release=5 lfoRate=0.1 lfoCutoff=0.2
  chorus=0.6 reverb=1 volume=-13
Neon Rain
  osc1=Saw,0,-6,0.5 osc2=Square,12,6,0.3 osc3=Sine,0,0,0.4 osc4=Triangle,19,0,0.12
  unison=5 unisonDetune=0.3 spread=1 noise=0.25 cutoff=2800 resonance=0.5 filterEnv=0.15 fAttack=1.5
  fDecay=2.5 fSustain=0.6 fRelease=3 attack=1.5 decay=2.5 sustain=0.9 release=4 lfoRate=0.6 lfoCutoff=0.3
  chorus=0.7 reverb=0.9 volume=-13
Solar Wind
  osc1=Saw,0,-8,0.6 osc2=Saw,12,8,0.35 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  unison=6 unisonDetune=0.4 spread=1 noise=0.35 cutoff=900 resonance=0.45 filterEnv=0.2 fAttack=3 fDecay=3
  fSustain=0.6 fRelease=4 attack=2 decay=3 sustain=1 release=4.5 lfoRate=0.12 lfoCutoff=0.5 chorus=0.6
  reverb=1 volume=-13.5
Lost Signal
  osc1=Square,0,0,0.4 osc2=Sine,12,15,0.4 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.9 noise=0.3 cutoff=2000 resonance=0.6 filterEnv=0.1 fAttack=1 fDecay=2 fSustain=0.6 fRelease=3
  attack=1 decay=2 sustain=0.9 release=2 lfoRate=0.8 lfoCutoff=0.5 lfoPitch=0.3 chorus=0.5 reverb=0.9
  volume=-12.5
Glacier
  osc1=Sine,0,0,0.589 osc2=Triangle,12,0,0.336 osc3=Sine,-12,3,0.336 osc4=Saw,19,0,0.05
  unison=5 unisonDetune=0.15 spread=1 cutoff=3000 resonance=0.25 filterEnv=0.05 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.08 lfoCutoff=0.15 chorus=0.6
  reverb=1 volume=-15
Dream Sequence
  osc1=Triangle,0,-4,0.7 osc2=Sine,12,4,0.45 osc3=Saw,7,0,0.15 osc4=Sine,24,0,0.08
  unison=4 unisonDetune=0.2 spread=1 cutoff=2600 resonance=0.25 filterEnv=0.15 fAttack=1.5 fDecay=2.5
  fSustain=0.7 fRelease=3.5 attack=1.5 decay=2 sustain=0.9 release=4 lfoRate=0.35 lfoCutoff=0.2
  lfoPitch=0.03 chorus=0.75 reverb=0.95 volume=-13
Floating Islands
  osc1=Sine,0,0,0.668 osc2=Triangle,7,5,0.429 osc3=Saw,12,-5,0.143 osc4=Sine,-12,0,0.334
  unison=5 unisonDetune=0.25 spread=1 cutoff=2000 resonance=0.3 filterEnv=0.1 fAttack=2 fDecay=3
  fSustain=0.7 fRelease=4 attack=2 decay=2.5 sustain=1 release=4.5 lfoRate=0.18 lfoCutoff=0.2
  lfoPitch=0.04 chorus=0.7 reverb=1 volume=-15
Industrial Wasteland
  osc1=Saw,-12,-10,0.707 osc2=Square,-11,10,0.471 osc3=Saw,0,0,0.236 osc4=Sine,-24,0,0.471
  unison=3 unisonDetune=0.4 spread=0.9 noise=0.7 cutoff=800 resonance=0.6 filterEnv=0.1 fAttack=2 fDecay=3
  fSustain=0.6 fRelease=3 drive=0.5 attack=1.5 decay=3 sustain=1 release=4 lfoRate=0.7 lfoCutoff=0.35
  chorus=0.5 reverb=0.8 volume=-12
Moon Base
  osc1=Sine,0,0,0.6 osc2=Square,12,0,0.15 osc3=Triangle,-12,4,0.4 osc4=Sine,19,0,0.1
  unison=3 unisonDetune=0.2 spread=0.95 noise=0.05 cutoff=1700 resonance=0.5 filterEnv=0.1 fAttack=2
  fDecay=2.5 fSustain=0.6 fRelease=3 attack=2 decay=2.5 sustain=1 release=4 lfoRate=0.25 lfoCutoff=0.3
  lfoPitch=0.05 chorus=0.55 reverb=0.9 volume=-13
Aurora
  osc1=Saw,0,-6,0.55 osc2=Triangle,12,6,0.45 osc3=Sine,7,0,0.3 osc4=Sine,-12,0,0.3
  unison=7 unisonDetune=0.3 spread=1 cutoff=3500 resonance=0.3 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.8 fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.1 lfoCutoff=0.35 chorus=0.8
  reverb=1 volume=-14
Subterranean
  osc1=Saw,-12,-5,0.6 osc2=Sine,-24,0,0.7 osc3=Triangle,-12,5,0.4 osc4=Saw,0,0,0
  unison=4 unisonDetune=0.3 spread=0.9 noise=0.1 cutoff=250 resonance=0.4 filterEnv=0.1 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=4 attack=2.5 decay=3 sustain=1 release=5 lfoRate=0.05 lfoCutoff=0.4 chorus=0.5
  reverb=0.9 volume=-12.5
Wind Chimes
  osc1=Sine,0,0,0.8 osc2=Sine,24,7,0.3 osc3=Triangle,19,-7,0.25 osc4=Sine,19,0,0.1
  spread=1 cutoff=8000 resonance=0.2 filterEnv=0.15 fAttack=0.001 fDecay=2 fSustain=0.2 fRelease=3
  attack=0.001 decay=3 sustain=0 release=4 lfoRate=0.3 lfoPitch=0.05 chorus=0.6 reverb=1 volume=-14
Twilight Haze
  osc1=Saw,0,-7,0.5 osc2=Triangle,0,7,0.6 osc3=Sine,-12,0,0.4 osc4=Triangle,12,0,0.2
  unison=5 unisonDetune=0.3 spread=1 noise=0.05 cutoff=1100 resonance=0.3 filterEnv=0.1 fAttack=2.5
  fDecay=3 fSustain=0.7 fRelease=4 attack=2.5 decay=2.5 sustain=1 release=4.5 lfoRate=0.13 lfoCutoff=0.3
  chorus=0.7 reverb=0.95 volume=-13
Cosmic Ocean
  osc1=Saw,0,-8,0.5 osc2=Sine,12,8,0.45 osc3=Triangle,-12,0,0.5 osc4=Sine,19,0,0.12
  unison=6 unisonDetune=0.35 spread=1 noise=0.15 cutoff=1500 resonance=0.35 filterEnv=0.1 fAttack=3
  fDecay=3 fSustain=0.7 fRelease=4 attack=3 decay=3 sustain=1 release=5 lfoRate=0.08 lfoCutoff=0.45
  chorus=0.75 reverb=1 volume=-13.5
Eternal Drone
  osc1=Saw,-12,-5,0.6 osc2=Saw,-12,5,0.6 osc3=Sine,-24,0,0.5 osc4=Triangle,7,0,0.25
  unison=7 unisonDetune=0.25 spread=1 cutoff=800 resonance=0.3 filterEnv=0 attack=3 decay=3 sustain=1
  release=5 lfoRate=0.05 lfoCutoff=0.3 chorus=0.6 reverb=1 volume=-14
)TABLE";
}
} // namespace presettable
