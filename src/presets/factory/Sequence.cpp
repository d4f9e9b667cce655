// The 30 extra Sequence presets, after the core ones. Each runs one of the built-in step patterns
// on the held notes, mostly in sixteenths.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns a pointer to a string literal, which has static storage duration, so the text stays
// valid for the whole program and the caller must neither free nor modify it. The function keeps
// no state and does no work at run time. Each call returns the same characters, and nothing is
// parsed here: the table is handed over as text, to be read by code that understands its layout.
// The sibling functions for other categories return their tables the same way, so callers can
// treat them alike.
const char* sequenceExtras()
{
    // The TABLE delimiter lets the quoted values appear unescaped. The newline right after the
    // opening delimiter belongs to the string, so the text begins with an empty line. A bracketed
    // line names the section. Each unindented line names a preset, and the two-space-indented
    // lines under it hold that preset's key=value pairs, separated by spaces. Each of osc1 to osc4
    // takes a waveform name and three numbers, separated by commas. Every preset here sets arpMode
    // to "Sequence". Their seqPattern values all match names commented beside the rows of
    // Arpeggiator::patterns.
    return R"TABLE(
[Sequence]
Berlin Pulse
  osc1=Saw,0,-4,1 osc2=Saw,0,4,0.7 osc3=Square,-12,0,0.4 osc4=Sine,0,0,0
  spread=0.3 cutoff=650 resonance=0.55 filterEnv=0.45 fAttack=0.001 fDecay=0.15 fSustain=0.05 fRelease=0.1
  attack=0.001 decay=0.2 sustain=0.2 release=0.1 lfoRate=0.1 lfoCutoff=0.3 arpMode="Sequence" arpRate="1/16"
  arpOctaves=1 arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.1 reverb=0.3 volume=-13.5
Octave Disco
  osc1=Saw,0,-5,0.9 osc2=Square,0,5,0.5 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.4 cutoff=1400 resonance=0.3 filterEnv=0.4 fAttack=0.001 fDecay=0.12 fSustain=0.1 fRelease=0.1
  attack=0.001 decay=0.18 sustain=0.3 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0 seqPattern="Octave Jump" chorus=0.2 reverb=0.2 volume=-14.5
Minor Run Pluck
  osc1=Triangle,0,0,0.9 osc2=Saw,0,4,0.45 osc3=Sine,12,0,0.25 osc4=Saw,0,0,0
  spread=0.6 cutoff=2000 resonance=0.25 filterEnv=0.4 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.2
  attack=0.001 decay=0.3 sustain=0 release=0.25 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0 seqPattern="Minor Run" chorus=0.3 reverb=0.35 volume=-13.5
Techno Rumble
  osc1=Sine,0,0,1 osc2=Saw,0,0,0.4 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0 cutoff=400 resonance=0.3 filterEnv=0.35 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  drive=0.4 attack=0.001 decay=0.25 sustain=0.3 release=0.15 arpMode="Sequence" arpRate="1/16"
  arpOctaves=1 arpGate=0.6 arpSwing=0 seqPattern="Techno Stab" chorus=0 reverb=0.05 volume=-8.5
Offbeat Organ
  osc1=Sine,0,0,0.8 osc2=Sine,12,0,0.5 osc3=Square,19,0,0.08 osc4=Sine,-12,0,0.3
  spread=0.5 cutoff=3500 resonance=0.1 filterEnv=0.1 fAttack=0.001 fDecay=0.1 fSustain=0.5 fRelease=0.1
  attack=0.002 decay=0.2 sustain=0.7 release=0.1 lfoRate=6 lfoCutoff=0.05 arpMode="Sequence" arpRate="1/16"
  arpOctaves=1 arpGate=0.6 arpSwing=0 seqPattern="Offbeat" chorus=0.45 reverb=0.3 volume=-10
Broken Keys
  osc1=Sine,0,0,0.848 osc2=Triangle,12,3,0.377 osc3=Square,0,-3,0.141 osc4=Saw,0,0,0
  spread=0.5 cutoff=2800 resonance=0.15 filterEnv=0.3 fAttack=0.001 fDecay=0.3 fSustain=0.2 fRelease=0.3
  attack=0.002 decay=0.5 sustain=0.2 release=0.35 arpMode="Sequence" arpRate="1/16" arpOctaves=2
  arpGate=0.6 arpSwing=0.2 seqPattern="Broken" chorus=0.35 reverb=0.35 volume=-15
Rising Lead Seq
  osc1=Saw,0,-6,0.9 osc2=Square,12,6,0.35 osc3=Saw,0,0,0.3 osc4=Sine,0,0,0
  spread=0.5 cutoff=1800 resonance=0.4 filterEnv=0.35 fAttack=0.001 fDecay=0.2 fSustain=0.2 fRelease=0.15
  attack=0.001 decay=0.25 sustain=0.3 release=0.15 arpMode="Sequence" arpRate="1/16" arpOctaves=2
  arpGate=0.55 arpSwing=0 seqPattern="Rise" chorus=0.25 reverb=0.35 volume=-15
Trance Gate Pad
  osc1=Saw,0,-8,0.8 osc2=Saw,0,8,0.8 osc3=Saw,12,0,0.3 osc4=Triangle,-12,0,0.3
  unison=5 unisonDetune=0.45 spread=0.8 cutoff=4000 resonance=0.3 filterEnv=0 attack=0.005 decay=0.3
  sustain=0.9 release=0.08 lfoRate=0.1 lfoCutoff=0.3 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.6 arpSwing=0 seqPattern="Trance Gate" chorus=0.4 reverb=0.5 volume=-9.5 noise=0.05 drive=0.2
Acid Line
  osc1=Saw,0,0,1 osc2=Saw,0,0,0 osc3=Saw,0,0,0 osc4=Saw,0,0,0
  spread=0.6 drive=0.5 cutoff=300 resonance=0.85 filterEnv=0.7 fAttack=0.001 fDecay=0.15 fSustain=0
  fRelease=0.1 attack=0.001 decay=0.2 sustain=0.1 release=0.1 mono=1 glide=0.04 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.5 arpSwing=0 seqPattern="Minor Run" chorus=0 reverb=0.15 volume=-7
Dub Techno Chord
  osc1=Saw,0,-6,0.8 osc2=Saw,7,6,0.5 osc3=Saw,3,0,0.45 osc4=Sine,-12,0,0.3
  spread=0.7 cutoff=900 resonance=0.45 filterEnv=0.3 fAttack=0.001 fDecay=0.25 fSustain=0.1 fRelease=0.3
  attack=0.002 decay=0.3 sustain=0.2 release=0.4 lfoRate=0.1 lfoCutoff=0.2 arpMode="Sequence" arpRate="1/8"
  arpOctaves=1 arpGate=0.4 arpSwing=0 seqPattern="Offbeat" chorus=0.5 reverb=0.75 volume=-9.5
Pulse Bass Drive
  osc1=Saw,0,0,1 osc2=Square,0,-6,0.6 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.1 cutoff=550 resonance=0.45 filterEnv=0.5 fAttack=0.001 fDecay=0.12 fSustain=0.05 fRelease=0.1
  drive=0.6 attack=0.001 decay=0.15 sustain=0.3 release=0.08 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.55 arpSwing=0 seqPattern="Pulse" chorus=0 reverb=0.08 volume=-9
Offbeat Bass
  osc1=Square,0,0,0.811 osc2=Sine,-12,0,0.54 osc3=Saw,0,7,0.225 osc4=Saw,0,0,0
  spread=0.1 cutoff=400 resonance=0.6 filterEnv=0.6 fAttack=0.001 fDecay=0.1 fSustain=0 fRelease=0.1
  drive=0.45 attack=0.001 decay=0.2 sustain=0.4 release=0.1 arpMode="Sequence" arpRate="1/8" arpOctaves=2
  arpGate=0.35 arpSwing=0 seqPattern="Offbeat" chorus=0 reverb=0.08 volume=-7 velocity=1
Octave Bass Seq
  osc1=Saw,0,0,1 osc2=Square,-12,0,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.1 cutoff=700 resonance=0.4 filterEnv=0.45 fAttack=0.001 fDecay=0.12 fSustain=0.05 fRelease=0.1
  drive=0.2 attack=0.001 decay=0.15 sustain=0.3 release=0.08 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0 seqPattern="Octave Jump" chorus=0 reverb=0.1 volume=-12
Broken Bells
  osc1=Sine,0,0,0.664 osc2=Sine,12,5,0.295 osc3=Triangle,19,0,0.184 osc4=Sine,24,-5,0.111
  spread=0.8 cutoff=8000 resonance=0.1 filterEnv=0.15 fAttack=0.001 fDecay=0.5 fSustain=0.1 fRelease=0.5
  attack=0.001 decay=0.7 sustain=0 release=0.6 arpMode="Sequence" arpRate="1/16" arpOctaves=2 arpGate=0.45
  arpSwing=0 seqPattern="Broken" chorus=0.3 reverb=0.6 volume=-15
Gated Strings
  osc1=Saw,0,-6,0.9 osc2=Saw,0,6,0.9 osc3=Square,12,0,0.15 osc4=Triangle,-12,0,0.3
  unison=4 unisonDetune=0.2 spread=0.8 cutoff=1800 resonance=0.1 filterEnv=0.3 fAttack=0.05 fDecay=0.3
  fSustain=0.8 fRelease=0.2 attack=0.05 decay=0.3 sustain=0.85 release=0.15 lfoRate=5.5 lfoPitch=0.1
  arpMode="Sequence" arpRate="1/16" arpOctaves=2 arpGate=0.7 arpSwing=0.2 seqPattern="Trance Gate"
  chorus=0.4 reverb=0.5 volume=-10.5 velocity=1
Arcade Seq
  osc1=Square,0,0,0.638 osc2=Square,12,0,0.239 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.3 cutoff=5000 resonance=0.05 filterEnv=0.05 fAttack=0.001 fDecay=0.1 fSustain=0.5 fRelease=0.05
  attack=0.001 decay=0.15 sustain=0.5 release=0.06 arpMode="Sequence" arpRate="1/16" arpOctaves=2
  arpGate=0.6 arpSwing=0 seqPattern="Octave Jump" chorus=0 reverb=0.15 volume=-15
Minimal Click Seq
  osc1=Sine,0,0,1 osc2=Square,24,0,0.08 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.4 cutoff=3500 resonance=0 filterEnv=0.2 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.05
  attack=0.001 decay=0.08 sustain=0 release=0.05 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.3 arpSwing=0.1 seqPattern="Pulse" chorus=0 reverb=0.25 volume=-10.5
Rising Tension
  osc1=Saw,0,-7,0.8 osc2=Saw,0,7,0.8 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.3 spread=0.7 cutoff=800 resonance=0.5 filterEnv=0.4 fAttack=0.001 fDecay=0.2
  fSustain=0.1 fRelease=0.15 attack=0.001 decay=0.25 sustain=0.2 release=0.15 lfoRate=0.1 lfoCutoff=0.3
  arpMode="Sequence" arpRate="1/16" arpOctaves=2 arpGate=0.5 arpSwing=0 seqPattern="Rise" chorus=0.2
  reverb=0.4 volume=-13.5
Swing Pulse
  osc1=Saw,0,-3,0.9 osc2=Square,0,3,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.4 cutoff=1200 resonance=0.35 filterEnv=0.4 fAttack=0.001 fDecay=0.15 fSustain=0.05 fRelease=0.1
  attack=0.001 decay=0.2 sustain=0.2 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.5 arpSwing=0.55 seqPattern="Pulse" chorus=0.2 reverb=0.25 volume=-14.5
Hypno Minor
  osc1=Saw,0,-5,0.9 osc2=Triangle,12,5,0.4 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.6 cutoff=1000 resonance=0.5 filterEnv=0.3 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  attack=0.001 decay=0.25 sustain=0.2 release=0.15 lfoRate=0.12 lfoCutoff=0.35 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.5 arpSwing=0 seqPattern="Minor Run" chorus=0.25 reverb=0.45 volume=-14
Industrial Stab
  osc1=Square,0,-10,0.697 osc2=Saw,0,10,0.627 osc3=Saw,-12,0,0.348 osc4=Sine,0,0,0
  spread=0.4 cutoff=1200 resonance=0.6 filterEnv=0.55 fAttack=0.001 fDecay=0.12 fSustain=0 fRelease=0.1
  drive=0.75 attack=0.001 decay=0.25 sustain=0.15 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.4 arpSwing=0 seqPattern="Techno Stab" chorus=0.1 reverb=0.3 volume=-7
Deep House Stab
  osc1=Saw,0,-6,0.8 osc2=Saw,7,6,0.5 osc3=Saw,3,0,0.45 osc4=Sine,12,0,0.15
  spread=0.6 cutoff=1200 resonance=0.3 filterEnv=0.35 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.2
  attack=0.002 decay=0.25 sustain=0.2 release=0.2 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.45 arpSwing=0.15 seqPattern="Offbeat" chorus=0.4 reverb=0.4 volume=-11
Glitch Seq
  osc1=Square,0,0,0.8 osc2=Saw,19,0,0.3 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.6 noise=0.05 cutoff=2500 resonance=0.5 filterEnv=0.5 fAttack=0.001 fDecay=0.06 fSustain=0
  fRelease=0.05 attack=0.001 decay=0.1 sustain=0 release=0.05 lfoRate=9 lfoCutoff=0.3 arpMode="Sequence"
  arpRate="1/32" arpOctaves=2 arpGate=0.4 arpSwing=0 seqPattern="Broken" chorus=0.1 reverb=0.3 volume=-14
Ambient Pulse
  osc1=Sine,0,0,0.732 osc2=Triangle,12,4,0.366 osc3=Saw,0,-4,0.183 osc4=Sine,19,0,0.091
  unison=3 unisonDetune=0.2 spread=0.8 cutoff=2200 resonance=0.2 filterEnv=0.2 fAttack=0.02 fDecay=0.6
  fSustain=0.3 fRelease=0.8 attack=0.02 decay=0.8 sustain=0.3 release=0.8 lfoRate=0.15 lfoCutoff=0.15
  arpMode="Sequence" arpRate="1/8" arpOctaves=2 arpGate=0.7 arpSwing=0 seqPattern="Pulse" chorus=0.45
  reverb=0.9 volume=-15
Trance Pluck Gate
  osc1=Saw,0,-6,0.9 osc2=Saw,0,6,0.9 osc3=Triangle,12,0,0.3 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.25 spread=0.8 cutoff=1800 resonance=0.3 filterEnv=0.5 fAttack=0.001 fDecay=0.2
  fSustain=0.1 fRelease=0.15 attack=0.001 decay=0.25 sustain=0.2 release=0.15 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.6 arpSwing=0 seqPattern="Trance Gate" chorus=0.3 reverb=0.45 volume=-11.5
Electro Octaves
  osc1=Square,0,-4,0.9 osc2=Saw,0,4,0.5 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.4 cutoff=1000 resonance=0.45 filterEnv=0.5 fAttack=0.001 fDecay=0.12 fSustain=0.05 fRelease=0.1
  drive=0.25 attack=0.001 decay=0.18 sustain=0.2 release=0.1 arpMode="Sequence" arpRate="1/16" arpOctaves=2
  arpGate=0.45 arpSwing=0 seqPattern="Octave Jump" chorus=0.15 reverb=0.25 volume=-12
Dark Rise
  osc1=Saw,-12,-6,0.9 osc2=Square,0,6,0.4 osc3=Sine,-12,0,0.4 osc4=Saw,0,0,0
  spread=0.6 cutoff=500 resonance=0.55 filterEnv=0.45 fAttack=0.001 fDecay=0.25 fSustain=0.1 fRelease=0.2
  drive=0.3 attack=0.001 decay=0.3 sustain=0.2 release=0.2 lfoRate=0.08 lfoCutoff=0.3 arpMode="Sequence"
  arpRate="1/16" arpOctaves=2 arpGate=0.55 arpSwing=0 seqPattern="Rise" chorus=0.2 reverb=0.5 volume=-11.5
Bubble Seq
  osc1=Sine,0,0,0.9 osc2=Triangle,12,0,0.3 osc3=Square,0,0,0.1 osc4=Saw,0,0,0
  spread=0.7 cutoff=1500 resonance=0.65 filterEnv=0.6 fAttack=0.001 fDecay=0.08 fSustain=0 fRelease=0.08
  attack=0.001 decay=0.12 sustain=0 release=0.08 arpMode="Sequence" arpRate="1/16" arpOctaves=2 arpGate=0.4
  arpSwing=0 seqPattern="Broken" chorus=0.2 reverb=0.35 volume=-11
Funk Offbeat
  osc1=Square,0,0,0.8 osc2=Saw,0,-4,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.5 cutoff=900 resonance=0.5 filterEnv=0.6 fAttack=0.001 fDecay=0.1 fSustain=0 fRelease=0.08
  attack=0.001 decay=0.2 sustain=0.2 release=0.08 arpMode="Sequence" arpRate="1/16" arpOctaves=1
  arpGate=0.4 arpSwing=0.4 seqPattern="Offbeat" chorus=0.2 reverb=0.2 volume=-14
Cinematic Ostinato
  osc1=Saw,0,-5,0.8 osc2=Saw,0,5,0.8 osc3=Saw,-12,0,0.4 osc4=Triangle,12,0,0.2
  unison=3 unisonDetune=0.2 spread=0.8 cutoff=1600 resonance=0.2 filterEnv=0.35 fAttack=0.001 fDecay=0.2
  fSustain=0.2 fRelease=0.2 attack=0.003 decay=0.25 sustain=0.3 release=0.2 arpMode="Sequence"
  arpRate="1/16" arpOctaves=1 arpGate=0.6 arpSwing=0 seqPattern="Minor Run" chorus=0.3 reverb=0.6 volume=-13
)TABLE";
}
} // namespace presettable
