// The 30 extra Arpeggio presets, after the core ones. Short, percussive notes that leave room for
// the next step; the arpeggiator runs on the held chord.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns the extra Arpeggio presets as one block of table text. The pointer refers to a string
// literal, which lives for the whole run of the program. A caller can therefore keep it without
// copying, but must neither free it nor write through it. Every call returns the same text.
const char* arpeggioExtras()
{
    // The block opens with a bracketed category line. Each preset is then an unindented name line
    // followed by indented lines of space-separated key=value pairs, which may wrap over several
    // lines: Octave Bounce carries arpGate onto its fourth line. Values of arpMode, arpRate and
    // seqPattern are quoted, as in arpMode="Up-Down" or arpRate="1/8T". Every entry here spells
    // out osc1 to osc4, each as a waveform name and three numbers, even when a slot's last number
    // is 0. Every entry also sets seqPattern="Pulse". The TABLE delimiter lets the text hold
    // quotes and parentheses without escapes.
    return R"TABLE(
[Arpeggio]
Bright Saw Arp
  osc1=Saw,0,-5,0.9 osc2=Saw,12,5,0.45 osc3=Square,0,0,0.25 osc4=Sine,0,0,0
  spread=0.8 cutoff=2500 resonance=0.3 filterEnv=0.45 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  attack=0.001 decay=0.25 sustain=0.1 release=0.2 arpMode="Up" arpRate="1/16" arpOctaves=2 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.3 volume=-9.5
Pluck Arp 1/8
  osc1=Saw,0,0,0.8 osc2=Triangle,12,0,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=1500 resonance=0.25 filterEnv=0.5 fAttack=0.001 fDecay=0.2 fSustain=0 fRelease=0.2
  attack=0.001 decay=0.35 sustain=0 release=0.3 arpMode="Up" arpRate="1/8" arpOctaves=2 arpGate=0.6
  arpSwing=0 seqPattern="Pulse" chorus=0.25 reverb=0.35 volume=-7.5
Triplet Bells
  osc1=Sine,0,0,0.724 osc2=Sine,12,4,0.322 osc3=Triangle,24,0,0.161 osc4=Sine,19,-3,0.121
  spread=0.8 cutoff=7000 resonance=0.1 filterEnv=0.2 fAttack=0.001 fDecay=0.6 fSustain=0.2 fRelease=0.6
  attack=0.001 decay=0.8 sustain=0 release=0.7 arpMode="Up" arpRate="1/8T" arpOctaves=2 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.55 volume=-12
Falling Arp
  osc1=Saw,0,-4,0.9 osc2=Square,12,4,0.35 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.8 cutoff=1800 resonance=0.35 filterEnv=0.4 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.2
  attack=0.001 decay=0.3 sustain=0.1 release=0.25 arpMode="Down" arpRate="1/16" arpOctaves=3 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.4 volume=-11
Up-Down Pluck
  osc1=Triangle,0,0,0.9 osc2=Saw,0,6,0.4 osc3=Sine,12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=1600 resonance=0.2 filterEnv=0.45 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.15
  attack=0.001 decay=0.3 sustain=0 release=0.25 arpMode="Up-Down" arpRate="1/16" arpOctaves=2 arpGate=0.55
  arpSwing=0 seqPattern="Pulse" chorus=0.25 reverb=0.35 volume=-10
Random Glass
  osc1=Sine,0,0,0.622 osc2=Triangle,12,5,0.35 osc3=Square,24,0,0.062 osc4=Sine,19,0,0.078
  spread=0.9 cutoff=6500 resonance=0.2 filterEnv=0.25 fAttack=0.001 fDecay=0.5 fSustain=0.1 fRelease=0.5
  attack=0.001 decay=0.6 sustain=0 release=0.6 arpMode="Random" arpRate="1/16" arpOctaves=3 arpGate=0.45
  arpSwing=0 seqPattern="Pulse" chorus=0.35 reverb=0.6 volume=-12
Fast 1/32 Arp
  osc1=Saw,0,-3,0.8 osc2=Square,12,3,0.35 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.7 cutoff=2200 resonance=0.3 filterEnv=0.3 fAttack=0.001 fDecay=0.1 fSustain=0.2 fRelease=0.08
  attack=0.001 decay=0.18 sustain=0.2 release=0.1 arpMode="Up" arpRate="1/32" arpOctaves=2 arpGate=0.5
  arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.3 volume=-10
Swing Arp
  osc1=Square,0,0,0.7 osc2=Saw,0,5,0.5 osc3=Sine,12,0,0.25 osc4=Saw,0,0,0
  spread=0.7 cutoff=1400 resonance=0.3 filterEnv=0.4 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  attack=0.001 decay=0.3 sustain=0.1 release=0.2 arpMode="Up" arpRate="1/16" arpOctaves=2 arpGate=0.5
  arpSwing=0.5 seqPattern="Pulse" chorus=0.25 reverb=0.3 volume=-12
Octave Bounce
  osc1=Saw,0,0,0.8 osc2=Square,-12,0,0.4 osc3=Triangle,12,0,0.3 osc4=Sine,0,0,0
  spread=0.7 cutoff=1200 resonance=0.4 filterEnv=0.5 fAttack=0.001 fDecay=0.15 fSustain=0 fRelease=0.12
  attack=0.001 decay=0.25 sustain=0.05 release=0.15 arpMode="Up-Down" arpRate="1/16" arpOctaves=4
  arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.3 volume=-10
Chord Stab Arp
  osc1=Saw,0,-7,0.9 osc2=Saw,0,7,0.9 osc3=Square,12,0,0.2 osc4=Sine,-12,0,0.3
  unison=3 unisonDetune=0.25 spread=0.9 cutoff=2000 resonance=0.3 filterEnv=0.45 fAttack=0.001 fDecay=0.18
  fSustain=0.1 fRelease=0.12 attack=0.001 decay=0.2 sustain=0.3 release=0.12 arpMode="Chord" arpRate="1/8"
  arpOctaves=1 arpGate=0.4 arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.35 volume=-11
Trance Arp
  osc1=Saw,0,-6,0.9 osc2=Saw,0,6,0.9 osc3=Saw,12,0,0.3 osc4=Sine,0,0,0
  unison=3 unisonDetune=0.25 spread=0.9 cutoff=1600 resonance=0.35 filterEnv=0.5 fAttack=0.001 fDecay=0.2
  fSustain=0.1 fRelease=0.15 attack=0.001 decay=0.25 sustain=0.1 release=0.2 arpMode="Up" arpRate="1/16"
  arpOctaves=3 arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.3 reverb=0.45 volume=-9
Synthwave Arp
  osc1=Saw,0,-8,0.8 osc2=Square,0,8,0.5 osc3=Saw,12,0,0.25 osc4=Sine,0,0,0
  spread=0.8 cutoff=1300 resonance=0.35 filterEnv=0.4 fAttack=0.001 fDecay=0.25 fSustain=0.1 fRelease=0.2
  attack=0.001 decay=0.35 sustain=0.1 release=0.3 arpMode="Up-Down" arpRate="1/16" arpOctaves=2 arpGate=0.6
  arpSwing=0 seqPattern="Pulse" chorus=0.45 reverb=0.4 volume=-8 drive=0.25 velocity=0.8
Soft Mallet Arp
  osc1=Sine,0,0,0.724 osc2=Triangle,12,0,0.217 osc3=Sine,24,0,0.058 osc4=Saw,0,0,0
  spread=0.7 cutoff=3000 resonance=0.1 filterEnv=0.2 fAttack=0.001 fDecay=0.3 fSustain=0 fRelease=0.3
  attack=0.002 decay=0.5 sustain=0 release=0.4 arpMode="Up" arpRate="1/16" arpOctaves=2 arpGate=0.6
  arpSwing=0.1 seqPattern="Pulse" chorus=0.2 reverb=0.45 volume=-12
Retro Game Arp
  osc1=Square,0,0,0.577 osc2=Square,12,0,0.18 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.6 cutoff=5000 resonance=0 filterEnv=0 attack=0.001 decay=0.2 sustain=0.6 release=0.08
  arpMode="Up" arpRate="1/32" arpOctaves=2 arpGate=0.7 arpSwing=0 seqPattern="Pulse" chorus=0 reverb=0.1
  volume=-12
Dreamy Arp
  osc1=Triangle,0,-5,0.9 osc2=Sine,12,5,0.45 osc3=Saw,0,0,0.15 osc4=Sine,19,0,0.1
  unison=3 unisonDetune=0.2 spread=1 cutoff=2500 resonance=0.2 filterEnv=0.25 fAttack=0.01 fDecay=0.5
  fSustain=0.2 fRelease=0.6 attack=0.01 decay=0.7 sustain=0.2 release=0.8 lfoRate=0.3 lfoCutoff=0.1
  arpMode="Up-Down" arpRate="1/8" arpOctaves=2 arpGate=0.7 arpSwing=0 seqPattern="Pulse" chorus=0.5
  reverb=0.75 volume=-11.5
Dark Arp
  osc1=Saw,0,-6,0.9 osc2=Square,-12,6,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=350 resonance=0.5 filterEnv=0.55 fAttack=0.001 fDecay=0.25 fSustain=0.05 fRelease=0.2
  drive=0.2 attack=0.001 decay=0.3 sustain=0.1 release=0.25 arpMode="Down" arpRate="1/16" arpOctaves=2
  arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.4 volume=-8
Acid Arp
  osc1=Saw,0,0,1 osc2=Square,0,0,0.3 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.6 cutoff=400 resonance=0.8 filterEnv=0.7 fAttack=0.001 fDecay=0.18 fSustain=0 fRelease=0.1
  drive=0.4 attack=0.001 decay=0.2 sustain=0.4 release=0.1 arpMode="Up" arpRate="1/16" arpOctaves=2
  arpGate=0.5 arpSwing=0.1 seqPattern="Pulse" chorus=0 reverb=0.2 volume=-7
Gated Supersaw
  osc1=Saw,0,-10,1 osc2=Saw,7,10,0.7 osc3=Saw,12,0,0.4 osc4=Square,-12,0,0.3
  unison=5 unisonDetune=0.5 spread=1 cutoff=2200 resonance=0.4 filterEnv=0.5 fAttack=0.001 fDecay=0.15
  fSustain=0.2 fRelease=0.1 attack=0.001 decay=0.2 sustain=0.7 release=0.08 arpMode="Chord" arpRate="1/8"
  arpOctaves=1 arpGate=0.3 arpSwing=0.15 seqPattern="Pulse" chorus=0.35 reverb=0.4 volume=-7 drive=0.3
  velocity=0.9
Plucked Harp Arp
  osc1=Triangle,0,0,0.639 osc2=Saw,0,3,0.16 osc3=Sine,12,0,0.192 osc4=Saw,0,0,0
  spread=0.8 cutoff=2600 resonance=0.15 filterEnv=0.35 fAttack=0.001 fDecay=0.3 fSustain=0 fRelease=0.4
  attack=0.001 decay=0.8 sustain=0 release=0.8 arpMode="Up" arpRate="1/16" arpOctaves=3 arpGate=0.7
  arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.55 volume=-12
Bouncy Square Arp
  osc1=Square,0,0,0.8 osc2=Square,12,6,0.3 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=1800 resonance=0.35 filterEnv=0.4 fAttack=0.001 fDecay=0.12 fSustain=0.1 fRelease=0.1
  attack=0.001 decay=0.2 sustain=0.1 release=0.12 arpMode="Up-Down" arpRate="1/16" arpOctaves=2 arpGate=0.4
  arpSwing=0.15 seqPattern="Pulse" chorus=0.2 reverb=0.25 volume=-11.5
Lazy Swing Arp
  osc1=Triangle,0,0,0.9 osc2=Saw,0,5,0.35 osc3=Sine,12,0,0.25 osc4=Saw,0,0,0
  spread=0.7 cutoff=1500 resonance=0.2 filterEnv=0.3 fAttack=0.001 fDecay=0.3 fSustain=0.1 fRelease=0.3
  attack=0.002 decay=0.45 sustain=0.1 release=0.4 arpMode="Up" arpRate="1/8" arpOctaves=2 arpGate=0.6
  arpSwing=0.6 seqPattern="Pulse" chorus=0.3 reverb=0.45 volume=-9
Crystal Arp
  osc1=Sine,0,0,0.486 osc2=Sine,24,3,0.162 osc3=Triangle,12,0,0.189 osc4=Square,19,0,0.027
  spread=0.9 cutoff=7500 resonance=0.15 filterEnv=0.2 fAttack=0.001 fDecay=0.6 fSustain=0.1 fRelease=0.7
  attack=0.001 decay=0.9 sustain=0 release=0.9 arpMode="Random" arpRate="1/16" arpOctaves=2 arpGate=0.4
  arpSwing=0 seqPattern="Pulse" chorus=0.4 reverb=0.7 volume=-12
Minimal Blip Arp
  osc1=Sine,0,0,1 osc2=Square,12,0,0.1 osc3=Saw,0,0,0 osc4=Sine,0,0,0
  spread=0.6 cutoff=4000 resonance=0 filterEnv=0.1 fAttack=0.001 fDecay=0.1 fSustain=0 fRelease=0.1
  attack=0.001 decay=0.15 sustain=0 release=0.1 arpMode="Up" arpRate="1/16" arpOctaves=1 arpGate=0.3
  arpSwing=0 seqPattern="Pulse" chorus=0.1 reverb=0.3 volume=-8
Wide Stereo Arp
  osc1=Square,0,-12,0.7 osc2=Square,12,12,0.5 osc3=Triangle,7,0,0.3 osc4=Sine,0,0,0
  unison=5 unisonDetune=0.5 spread=1 cutoff=3200 resonance=0.2 filterEnv=0.2 fAttack=0.001 fDecay=0.25
  fSustain=0.1 fRelease=0.2 attack=0.001 decay=0.3 sustain=0.1 release=0.3 arpMode="Up-Down" arpRate="1/8"
  arpOctaves=2 arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.5 reverb=0.6 volume=-10
Hypnotic Arp
  osc1=Saw,0,-4,0.8 osc2=Square,0,4,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=900 resonance=0.55 filterEnv=0.35 fAttack=0.001 fDecay=0.2 fSustain=0.1 fRelease=0.15
  attack=0.001 decay=0.25 sustain=0.1 release=0.2 lfoRate=0.15 lfoCutoff=0.35 arpMode="Up" arpRate="1/16"
  arpOctaves=1 arpGate=0.5 arpSwing=0 seqPattern="Pulse" chorus=0.2 reverb=0.4 volume=-10.5
Cascade Arp
  osc1=Triangle,0,0,0.7 osc2=Sine,12,4,0.35 osc3=Saw,0,-4,0.2 osc4=Sine,0,0,0
  spread=0.9 cutoff=3500 resonance=0.2 filterEnv=0.3 fAttack=0.001 fDecay=0.4 fSustain=0.1 fRelease=0.5
  attack=0.001 decay=0.45 sustain=0.05 release=0.5 arpMode="Down" arpRate="1/16" arpOctaves=4 arpGate=0.6
  arpSwing=0 seqPattern="Pulse" chorus=0.35 reverb=0.6 volume=-11.5
Funky Arp
  osc1=Square,0,0,0.8 osc2=Saw,0,-5,0.5 osc3=Sine,-12,0,0.3 osc4=Saw,0,0,0
  spread=0.7 cutoff=1000 resonance=0.45 filterEnv=0.55 fAttack=0.001 fDecay=0.12 fSustain=0 fRelease=0.1
  attack=0.001 decay=0.18 sustain=0.1 release=0.1 arpMode="Random" arpRate="1/16" arpOctaves=2 arpGate=0.35
  arpSwing=0.35 seqPattern="Pulse" chorus=0.15 reverb=0.25 volume=-11.5
Ambient Arp
  osc1=Sine,0,0,0.8 osc2=Triangle,12,5,0.4 osc3=Saw,0,-5,0.2 osc4=Sine,19,0,0.1
  unison=3 unisonDetune=0.2 spread=1 cutoff=2000 resonance=0.2 filterEnv=0.15 fAttack=0.05 fDecay=0.8
  fSustain=0.3 fRelease=1 attack=0.05 decay=1 sustain=0.3 release=1 lfoRate=0.2 lfoCutoff=0.15
  arpMode="Up-Down" arpRate="1/4" arpOctaves=2 arpGate=0.9 arpSwing=0 seqPattern="Pulse" chorus=0.5
  reverb=0.9 volume=-10.5
Electro Arp
  osc1=Square,0,-3,0.8 osc2=Saw,12,3,0.4 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.7 cutoff=1100 resonance=0.5 filterEnv=0.5 fAttack=0.001 fDecay=0.15 fSustain=0.05 fRelease=0.1
  drive=0.25 attack=0.001 decay=0.2 sustain=0.1 release=0.12 arpMode="Up" arpRate="1/16" arpOctaves=2
  arpGate=0.45 arpSwing=0 seqPattern="Pulse" chorus=0.15 reverb=0.3 volume=-7.5
Rising Star Arp
  osc1=Saw,0,-5,0.732 osc2=Triangle,12,5,0.412 osc3=Sine,24,0,0.11 osc4=Saw,0,0,0
  spread=0.9 cutoff=3000 resonance=0.25 filterEnv=0.35 fAttack=0.001 fDecay=0.25 fSustain=0.1 fRelease=0.3
  attack=0.001 decay=0.35 sustain=0.1 release=0.4 arpMode="Up" arpRate="1/16T" arpOctaves=4 arpGate=0.55
  arpSwing=0 seqPattern="Pulse" chorus=0.35 reverb=0.55 volume=-12
)TABLE";
}
} // namespace presettable
