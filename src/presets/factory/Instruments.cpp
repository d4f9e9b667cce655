// The 30 extra Instruments presets, after the core ones. Imitations of acoustic and electric
// instruments: wind and bowed instruments play monophonically with vibrato, struck and plucked
// ones decay without sustain.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns a pointer to a string literal, which has static storage duration, so the text stays
// valid for the whole run and the caller must neither free nor write to it. Each call returns the
// same text, and nothing is built or cached at run time. The thirty entries run from Grand Piano
// Tone to Bass Guitar. Every one names four oscillators, filling unused slots with all-zero
// numbers, as in Grand Piano Tone's osc4=Saw,0,0,0.
const char* instrumentsExtras()
{
    // The raw string opens with a newline and then the [Instruments] header line. Each preset name
    // sits at column 0, and its key=value tokens follow on lines indented by two spaces, wrapping
    // where convenient. The TABLE delimiter lets the text contain any characters up to )TABLE. Key
    // order varies between rows; Bass Guitar, for one, puts drive after volume. mono=1 always
    // comes with a glide value (Harmonica, Clarinet, Oboe, Trumpet, Saxophone, Solo Violin, Cello,
    // Pan Flute). French Horn and Recorder set lfoPitch without mono. Sixteen presets set
    // sustain=0, from the pianos to Bass Guitar.
    return R"TABLE(
[Instruments]
Grand Piano Tone
  osc1=Triangle,0,0,1 osc2=Sine,12,0,0.3 osc3=Saw,0,3,0.1 osc4=Saw,0,0,0
  spread=0.4 velocity=0.8 cutoff=4000 resonance=0.1 filterEnv=0.4 fAttack=0.001 fDecay=0.8 fSustain=0.1
  fRelease=0.5 attack=0.001 decay=2.5 sustain=0 release=0.6 chorus=0.25 reverb=0.35 volume=-8
Felt Piano
  osc1=Triangle,0,0,1 osc2=Sine,12,0,0.2 osc3=Sine,12,-6,0.25 osc4=Saw,0,0,0
  spread=0.3 velocity=0.7 cutoff=900 resonance=0.05 filterEnv=0.25 fAttack=0.001 fDecay=0.6 fSustain=0.1
  fRelease=0.4 attack=0.003 decay=2.5 sustain=0 release=0.5 chorus=0.2 reverb=0.45 volume=-10 noise=0.04
Harpsichord
  osc1=Saw,0,0,0.6 osc2=Saw,12,5,0.5 osc3=Square,-12,0,0.15 osc4=Sine,0,0,0
  spread=0.3 cutoff=6000 resonance=0.2 filterEnv=0.35 fAttack=0.001 fDecay=0.3 fSustain=0.2 fRelease=0.3
  attack=0.001 decay=1 sustain=0 release=0.3 chorus=0 reverb=0.3 volume=-10.5
Clavinet
  osc1=Square,0,0,0.8 osc2=Saw,0,3,0.4 osc3=Square,12,0,0.15 osc4=Sine,0,0,0
  spread=0.2 velocity=0.7 cutoff=1500 resonance=0.6 filterEnv=0.6 fAttack=0.001 fDecay=0.15 fSustain=0.1
  fRelease=0.1 drive=0.2 attack=0.001 decay=0.9 sustain=0 release=0.1 chorus=0.1 reverb=0.15 volume=-9.5
Vibraphone
  osc1=Sine,0,0,0.813 osc2=Triangle,12,0,0.2 osc3=Triangle,12,0,0.081 osc4=Saw,0,0,0
  spread=0.6 cutoff=5000 resonance=0.05 filterEnv=0.1 fAttack=0.001 fDecay=1 fSustain=0.3 fRelease=1
  attack=0.001 decay=2.5 sustain=0 release=1.2 lfoRate=5 lfoPitch=0.03 lfoCutoff=0.5 chorus=0.5
  reverb=0.45 volume=-11
Marimba
  osc1=Sine,0,0,1 osc2=Sine,24,0,0.25 osc3=Triangle,0,0,0 osc4=Saw,0,0,0
  spread=0.4 cutoff=1200 resonance=0.3 filterEnv=0.5 fAttack=0.001 fDecay=0.03 fSustain=0 fRelease=0.2
  attack=0.001 decay=0.4 sustain=0 release=0.3 chorus=0.1 reverb=0.35 volume=-9 noise=0.05
Xylophone
  osc1=Sine,0,0,0.8 osc2=Sine,19,0,0.35 osc3=Square,24,0,0.08 osc4=Saw,0,0,0
  spread=0.4 cutoff=6000 resonance=0.1 filterEnv=0.4 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.1
  attack=0.001 decay=0.25 sustain=0 release=0.2 chorus=0.05 reverb=0.35 volume=-7 noise=0.08
Music Box
  osc1=Sine,12,0,0.76 osc2=Sine,24,4,0.285 osc3=Triangle,19,0,0.095 osc4=Saw,0,0,0
  spread=0.5 cutoff=9000 resonance=0.05 filterEnv=0.1 fAttack=0.001 fDecay=0.5 fSustain=0.1 fRelease=0.6
  attack=0.001 decay=1.2 sustain=0 release=0.8 chorus=0.2 reverb=0.55 volume=-11
Celesta
  osc1=Sine,12,0,0.726 osc2=Triangle,24,0,0.227 osc3=Sine,0,0,0.272 osc4=Saw,0,0,0
  spread=0.5 cutoff=7000 resonance=0.05 filterEnv=0.15 fAttack=0.001 fDecay=0.6 fSustain=0.1 fRelease=0.6
  attack=0.001 decay=1.5 sustain=0 release=0.9 chorus=0.25 reverb=0.5 volume=-11
Church Organ
  osc1=Sine,0,0,0.328 osc2=Sine,12,0,0.273 osc3=Saw,-12,0,0.137 osc4=Square,19,0,0.055
  spread=0.6 cutoff=4500 resonance=0.05 filterEnv=0 attack=0.08 decay=0.5 sustain=1 release=1.2
  chorus=0.3 reverb=0.8 volume=-11
Rock Organ
  osc1=Sine,0,0,0.7 osc2=Square,12,0,0.3 osc3=Sine,-12,0,0.5 osc4=Saw,19,0,0.1
  spread=0.5 cutoff=4000 resonance=0.1 filterEnv=0.05 fAttack=0.001 fDecay=0.1 fSustain=0.8 fRelease=0.1
  drive=0.45 attack=0.003 decay=0.2 sustain=1 release=0.1 lfoRate=6.5 lfoCutoff=0.05 chorus=0.6 reverb=0.25
  volume=-9
Accordion
  osc1=Saw,0,-8,0.493 osc2=Saw,0,8,0.493 osc3=Square,12,0,0.206 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.15 spread=0.5 cutoff=2500 resonance=0.15 filterEnv=0.05 fAttack=0.05 fDecay=0.3
  fSustain=0.9 fRelease=0.2 attack=0.06 decay=0.3 sustain=0.9 release=0.2 lfoRate=5 lfoPitch=0.03
  chorus=0.3 reverb=0.25 volume=-11
Harmonica
  osc1=Square,0,0,0.548 osc2=Saw,0,0,0.235 osc3=Sine,12,0,0.117 osc4=Saw,0,0,0
  spread=0.1 noise=0.031 cutoff=1800 resonance=0.35 filterEnv=0.15 fAttack=0.05 fDecay=0.3 fSustain=0.8
  fRelease=0.15 attack=0.04 decay=0.3 sustain=0.85 release=0.15 lfoRate=5.5 lfoPitch=0.08 mono=1 glide=0.03
  chorus=0.1 reverb=0.25 volume=-11
Clarinet
  osc1=Square,0,0,0.645 osc2=Sine,0,0,0.323 osc3=Square,12,0,0.04 osc4=Saw,0,0,0
  spread=0.1 noise=0.024 cutoff=1600 resonance=0.1 filterEnv=0.1 fAttack=0.05 fDecay=0.3 fSustain=0.8
  fRelease=0.2 attack=0.05 decay=0.3 sustain=0.9 release=0.2 lfoRate=5 lfoPitch=0.05 mono=1 glide=0.04
  chorus=0.05 reverb=0.3 volume=-11
Oboe
  osc1=Saw,0,0,0.6 osc2=Square,12,0,0.25 osc3=Sine,0,0,0.3 osc4=Saw,0,0,0
  spread=0.1 cutoff=2200 resonance=0.45 filterEnv=0.1 fAttack=0.05 fDecay=0.3 fSustain=0.8 fRelease=0.2
  attack=0.05 decay=0.3 sustain=0.9 release=0.2 lfoRate=5.5 lfoPitch=0.06 mono=1 glide=0.03 chorus=0.05
  reverb=0.3 volume=-9.5
Trumpet
  osc1=Saw,0,0,1 osc2=Saw,0,4,0.4 osc3=Square,12,0,0.1 osc4=Sine,0,0,0
  spread=0.1 cutoff=1500 resonance=0.2 filterEnv=0.5 fAttack=0.04 fDecay=0.3 fSustain=0.5 fRelease=0.15
  drive=0.15 attack=0.03 decay=0.3 sustain=0.85 release=0.15 lfoRate=5.5 lfoPitch=0.07 mono=1 glide=0.04
  chorus=0.1 reverb=0.3 volume=-9.5
French Horn
  osc1=Saw,0,0,0.495 osc2=Triangle,0,3,0.371 osc3=Sine,-12,0,0.186 osc4=Saw,0,0,0
  spread=0.3 cutoff=900 resonance=0.15 filterEnv=0.3 fAttack=0.1 fDecay=0.5 fSustain=0.6 fRelease=0.3
  attack=0.08 decay=0.5 sustain=0.9 release=0.4 lfoRate=5 lfoPitch=0.04 chorus=0.2 reverb=0.5 volume=-11
Saxophone
  osc1=Saw,0,0,0.8 osc2=Square,0,5,0.4 osc3=Sine,12,0,0.1 osc4=Saw,0,0,0
  spread=0.1 noise=0.04 cutoff=1700 resonance=0.3 filterEnv=0.35 fAttack=0.03 fDecay=0.3 fSustain=0.6
  fRelease=0.2 drive=0.2 attack=0.03 decay=0.3 sustain=0.9 release=0.2 lfoRate=5.2 lfoPitch=0.1 mono=1
  glide=0.05 chorus=0.1 reverb=0.3 volume=-9.5
Solo Violin
  osc1=Saw,0,0,0.9 osc2=Saw,0,5,0.35 osc3=Square,12,0,0.05 osc4=Sine,0,0,0
  spread=0.2 cutoff=3200 resonance=0.2 filterEnv=0.1 fAttack=0.15 fDecay=0.5 fSustain=0.8 fRelease=0.3
  attack=0.12 decay=0.5 sustain=0.9 release=0.35 lfoRate=5.8 lfoPitch=0.12 mono=1 glide=0.06 chorus=0.15
  reverb=0.45 volume=-10.5
Cello
  osc1=Saw,0,0,0.9 osc2=Saw,-12,4,0.4 osc3=Triangle,0,0,0.3 osc4=Sine,0,0,0
  spread=0.2 cutoff=1400 resonance=0.2 filterEnv=0.1 fAttack=0.3 fDecay=0.5 fSustain=0.8 fRelease=0.4
  attack=0.45 decay=0.5 sustain=0.9 release=0.5 lfoRate=5.2 lfoPitch=0.1 mono=1 glide=0.08 chorus=0.15
  reverb=0.45 volume=-10.5
Pizzicato Strings
  osc1=Saw,0,-4,0.8 osc2=Saw,0,4,0.6 osc3=Triangle,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.7 cutoff=2000 resonance=0.1 filterEnv=0.15 fAttack=0.001 fDecay=0.15 fSustain=0 fRelease=0.2
  attack=0.004 decay=0.6 sustain=0 release=0.3 chorus=0.3 reverb=0.45 volume=-9
Choir Aahs
  osc1=Triangle,0,-5,0.757 osc2=Saw,0,5,0.331 osc3=Sine,12,0,0.237 osc4=Triangle,-12,0,0.189
  unison=3 unisonDetune=0.25 spread=1 noise=0.038 cutoff=1600 resonance=0.4 filterEnv=0.05 fAttack=0.4
  fDecay=1 fSustain=0.8 fRelease=1 attack=0.45 decay=1 sustain=0.9 release=1.2 lfoRate=4.5 lfoPitch=0.06
  chorus=0.6 reverb=0.6 volume=-11
Pan Flute
  osc1=Sine,0,0,0.777 osc2=Sine,19,0,0.08 osc3=Triangle,12,0,0.039 osc4=Sine,0,0,0
  spread=0.2 noise=0.45 cutoff=1400 resonance=0.5 filterEnv=0.5 fAttack=0.001 fDecay=0.12 fSustain=0.3
  fRelease=0.3 attack=0.03 decay=0.4 sustain=0.8 release=0.3 lfoRate=4.5 lfoPitch=0.05 mono=1 glide=0.05
  chorus=0.15 reverb=0.6 volume=-11
Recorder
  osc1=Triangle,0,0,0.612 osc2=Sine,12,0,0.136 osc3=Square,0,0,0.034 osc4=Saw,0,0,0
  spread=0.1 noise=0.041 cutoff=3000 resonance=0.1 filterEnv=0.1 fAttack=0.03 fDecay=0.2 fSustain=0.8
  fRelease=0.15 attack=0.03 decay=0.2 sustain=0.9 release=0.15 lfoRate=6 lfoPitch=0.05 chorus=0.05
  reverb=0.3 volume=-11
Acoustic Guitar
  osc1=Saw,0,0,0.6 osc2=Triangle,0,3,0.6 osc3=Sine,12,0,0.2 osc4=Saw,0,0,0
  spread=0.4 velocity=0.6 cutoff=2500 resonance=0.15 filterEnv=0.35 fAttack=0.001 fDecay=0.3 fSustain=0.1
  fRelease=0.3 attack=0.001 decay=1.2 sustain=0 release=0.4 chorus=0.15 reverb=0.3 volume=-8.5
Clean Electric Guitar
  osc1=Saw,0,0,0.5 osc2=Square,0,4,0.35 osc3=Triangle,12,0,0.3 osc4=Sine,0,0,0
  spread=0.5 cutoff=2000 resonance=0.2 filterEnv=0.3 fAttack=0.001 fDecay=0.4 fSustain=0.2 fRelease=0.3
  attack=0.001 decay=2.5 sustain=0 release=0.4 chorus=0.5 reverb=0.35 volume=-9
Harp
  osc1=Triangle,0,0,0.882 osc2=Sine,12,0,0.265 osc3=Saw,12,2,0.15 osc4=Sine,0,0,0
  spread=0.6 cutoff=5000 resonance=0.1 filterEnv=0.5 fAttack=0.001 fDecay=0.1 fSustain=0.1 fRelease=0.8
  attack=0.001 decay=1.8 sustain=0 release=1.5 chorus=0.2 reverb=0.6 volume=-11
Steel Drum
  osc1=Sine,0,0,0.9 osc2=Sine,19,0,0.3 osc3=Square,12,5,0.15 osc4=Sine,16,0,0.1
  spread=0.5 cutoff=4000 resonance=0.45 filterEnv=0.4 fAttack=0.001 fDecay=0.3 fSustain=0.1 fRelease=0.3
  attack=0.001 decay=1.2 sustain=0 release=0.5 chorus=0.4 reverb=0.35 volume=-10
Kalimba
  osc1=Sine,0,0,1 osc2=Sine,24,40,0.3 osc3=Triangle,12,0,0.08 osc4=Saw,0,0,0
  spread=0.4 cutoff=5000 resonance=0.35 filterEnv=0.4 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.2
  attack=0.001 decay=0.9 sustain=0 release=0.4 chorus=0.15 reverb=0.4 volume=-11
Bass Guitar
  osc1=Saw,0,0,0.5 osc2=Sine,0,0,0.667 osc3=Triangle,-12,0,0.25 osc4=Saw,0,0,0
  spread=0 cutoff=600 resonance=0.35 filterEnv=0.3 fAttack=0.001 fDecay=0.2 fSustain=0.2 fRelease=0.15
  attack=0.002 decay=2 sustain=0 release=0.15 chorus=0 reverb=0.05 volume=-11 drive=0.3
)TABLE";
}
} // namespace presettable
