// The 30 extra SFX presets, after the core ones. Noise, extreme filter moves and fast LFOs; only
// the falling effects sweep their filter downwards.

#include "presets/factory/FactoryTables.h"

namespace presettable
{
// Returns the SFX table as a string literal with static storage duration, valid for the whole run
// and never to be freed or modified by the caller. The same thirty presets, Noise Sweep Up to Bass
// Drop, come back on every call. Unlike the Instruments and Pad tables, most rows list only osc1
// and osc2. Bass Drop lists three oscillators, and only a few, such as Sci-Fi Warble, list all
// four.
const char* sfxExtras()
{
    // Same layout as the other tables, under an [SFX] header. Five presets give filterEnv a
    // negative value: Noise Sweep Down, Zap Down and Bass Drop at -0.7, and Laser Gun and Power
    // Down at -1. The other rows keep it zero or positive, like Noise Sweep Up's filterEnv=1 from
    // cutoff=250. Only Glitch Burst, Alien Chatter and Bitcrush Blip carry arp keys, and theirs
    // are the only quoted values, since arpRate="1/32" contains a slash. lfoPitch=1 appears on Zap
    // Down, Sci-Fi Warble, Laser Gun and Siren Wail. Bass Drop puts lfoCutoff alone after volume.
    return R"TABLE(
[SFX]
Noise Sweep Up
  osc1=Saw,0,0,0.2 osc2=Saw,0,0,0
  noise=1 spread=0.9 cutoff=250 resonance=0.5 filterEnv=1 fAttack=2.5 fDecay=1 fSustain=1 fRelease=1
  attack=0.5 decay=1 sustain=1 release=1.5 lfoRate=0.3 lfoCutoff=0.05 chorus=0.2 reverb=0.6 volume=-13
Noise Sweep Down
  osc1=Saw,0,0,0.2 osc2=Saw,0,0,0
  noise=1 spread=0.9 cutoff=6000 resonance=0.5 filterEnv=-0.7 fAttack=2.5 fDecay=1 fSustain=1 fRelease=1.5
  attack=0.01 decay=2.5 sustain=0.3 release=1.5 chorus=0.2 reverb=0.6 volume=-10
Zap Down
  osc1=Saw,0,0,0.44 osc2=Square,12,0,0.28
  cutoff=7000 resonance=0.85 filterEnv=-0.7 fAttack=0.4 fDecay=0.1 fSustain=1 fRelease=0.1
  attack=0.001 decay=0.6 sustain=0 release=0.1 lfoRate=14 lfoPitch=1 chorus=0 reverb=0.3 volume=-15
Sci-Fi Warble
  osc1=Square,0,0,0.496 osc2=Sine,12,7,0.354 osc3=Saw,7,0,0.212 osc4=Sine,0,0,0
  spread=0.8 cutoff=1500 resonance=0.9 filterEnv=0.2 fAttack=0.1 fDecay=0.5 fSustain=0.5 fRelease=0.5
  attack=0.05 decay=0.5 sustain=0.9 release=0.8 lfoRate=7 lfoPitch=1 lfoCutoff=0.5 chorus=0.3 reverb=0.5
  volume=-15
Robot Voice
  osc1=Square,0,0,0.8 osc2=Saw,0,0,0.5 osc3=Square,-12,0,0.3 osc4=Sine,0,0,0
  spread=0.8 cutoff=900 resonance=0.8 filterEnv=0.3 fAttack=0.01 fDecay=0.2 fSustain=0.3 fRelease=0.2
  drive=0.4 attack=0.005 decay=0.3 sustain=0.9 release=0.2 lfoRate=9 lfoCutoff=0.6 chorus=0.1 reverb=0.3
  volume=-12.5
Wind Gust
  osc1=Sine,0,0,0.05 osc2=Saw,0,0,0
  noise=1 spread=0.9 cutoff=700 resonance=0.6 filterEnv=0.3 fAttack=1.5 fDecay=2 fSustain=0.5 fRelease=2
  attack=1.2 decay=2 sustain=0.8 release=2.5 lfoRate=0.4 lfoCutoff=0.6 chorus=0.3 reverb=0.7 volume=-7
Thunder Rumble
  osc1=Sine,-24,0,0.8 osc2=Saw,-24,0,0.3
  noise=0.9 spread=0.9 cutoff=300 resonance=0.3 filterEnv=0.5 fAttack=0.01 fDecay=1.5 fSustain=0.2
  fRelease=2.5 drive=0.3 attack=0.05 decay=3.5 sustain=0.2 release=3 lfoRate=3 lfoCutoff=0.3 chorus=0.2
  reverb=0.9 volume=-8
Explosion
  osc1=Sine,-24,0,1 osc2=Square,-24,0,0.4
  noise=1 spread=0.9 cutoff=800 resonance=0.2 filterEnv=0.7 fAttack=0.001 fDecay=0.8 fSustain=0 fRelease=1.5
  drive=0.6 attack=0.001 decay=2.5 sustain=0 release=2.5 chorus=0.1 reverb=0.85 volume=-8
UFO Hover
  osc1=Sine,12,0,0.8 osc2=Triangle,19,0,0.4 osc3=Saw,0,0,0.2 osc4=Sine,0,0,0
  unison=7 unisonDetune=0.2 spread=0.9 cutoff=2500 resonance=0.6 filterEnv=0.1 attack=0.5 decay=1 sustain=1
  release=1.5 lfoRate=5 lfoPitch=0.9 lfoCutoff=0.3 chorus=0.4 reverb=0.6 volume=-15
Radio Static
  osc1=Square,12,0,0.15 osc2=Saw,0,0,0
  noise=0.8 spread=0.8 cutoff=3500 resonance=0.7 filterEnv=0.1 fAttack=0.01 fDecay=0.5 fSustain=0.7
  fRelease=0.3 drive=0.5 attack=0.01 decay=0.5 sustain=1 release=0.3 lfoRate=11 lfoCutoff=0.4 chorus=0
  reverb=0.3 volume=-14
Heartbeat Thump
  osc1=Sine,-24,0,1 osc2=Sine,-12,0,0.5
  spread=0.8 cutoff=200 resonance=0 filterEnv=0.4 fAttack=0.001 fDecay=0.08 fSustain=0 fRelease=0.1
  drive=0.6 attack=0.001 decay=0.35 sustain=0 release=0.2 lfoRate=1.2 lfoCutoff=0.2 chorus=0 reverb=0.3
  volume=-6
Bubble Pop
  osc1=Sine,12,0,0.9 osc2=Triangle,24,0,0.2
  spread=0.8 cutoff=600 resonance=0.85 filterEnv=0.7 fAttack=0.001 fDecay=0.06 fSustain=0 fRelease=0.05
  attack=0.001 decay=0.12 sustain=0 release=0.08 lfoRate=12 lfoPitch=0.5 chorus=0.1 reverb=0.4 volume=-10
Glitch Burst
  osc1=Square,12,0,0.7 osc2=Saw,19,0,0.4
  noise=0.3 spread=0.9 cutoff=3000 resonance=0.6 filterEnv=0.5 fAttack=0.001 fDecay=0.04 fSustain=0
  fRelease=0.03 attack=0.001 decay=0.06 sustain=0 release=0.04 lfoRate=16 lfoCutoff=0.5 arpMode="Random"
  arpRate="1/32" arpOctaves=3 arpGate=0.5 arpSwing=0 chorus=0 reverb=0.3 volume=-11
Reverse Swell
  osc1=Saw,0,-6,0.7 osc2=Saw,12,6,0.4 osc3=Triangle,-12,0,0.4 osc4=Sine,0,0,0
  spread=0.9 cutoff=500 resonance=0.35 filterEnv=0.7 fAttack=2 fDecay=0.2 fSustain=1 fRelease=0.05
  attack=2 decay=0.5 sustain=1 release=0.05 chorus=0.3 reverb=0.7 volume=-12
Metallic Hit
  osc1=Square,0,0,0.7 osc2=Square,17,30,0.5 osc3=Sine,14,-20,0.4 osc4=Triangle,19,0,0.3
  spread=0.8 cutoff=5000 resonance=0.5 filterEnv=0.3 fAttack=0.001 fDecay=0.4 fSustain=0 fRelease=0.8
  attack=0.001 decay=1.2 sustain=0 release=1.2 chorus=0.2 reverb=0.6 volume=-12.5
Laser Gun
  osc1=Saw,24,0,0.35 osc2=Square,12,0,0.2
  cutoff=10000 resonance=0.85 filterEnv=-1 fAttack=0.1 fDecay=0.1 fSustain=1 fRelease=0.05
  attack=0.001 decay=0.22 sustain=0 release=0.06 lfoRate=9 lfoPitch=1 chorus=0 reverb=0.35 volume=-15
Siren Wail
  osc1=Saw,12,0,0.6 osc2=Square,12,7,0.4
  spread=0.8 cutoff=3000 resonance=0.4 filterEnv=0.1 attack=0.2 decay=1 sustain=1 release=0.8 lfoRate=0.5
  lfoPitch=1 lfoCutoff=0.2 chorus=0.2 reverb=0.5 volume=-14.5
Alien Chatter
  osc1=Square,12,0,0.7 osc2=Sine,19,0,0.4
  spread=0.9 cutoff=2000 resonance=0.8 filterEnv=0.4 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.05
  attack=0.001 decay=0.08 sustain=0.2 release=0.05 lfoRate=13 lfoPitch=0.7 lfoCutoff=0.4 arpMode="Random"
  arpRate="1/32" arpOctaves=2 arpGate=0.6 arpSwing=0 chorus=0.2 reverb=0.45 volume=-11.5
Power Down
  osc1=Saw,0,0,0.8 osc2=Square,-12,0,0.5
  spread=0.8 cutoff=6000 resonance=0.6 filterEnv=-1 fAttack=2 fDecay=1 fSustain=1 fRelease=1
  drive=0.3 attack=0.001 decay=2.5 sustain=0 release=1 lfoRate=0.5 chorus=0.1 reverb=0.5 volume=-12
Supersaw Riser
  osc1=Saw,0,-10,0.8 osc2=Saw,12,10,0.5 osc3=Saw,-12,0,0.3 osc4=Sine,0,0,0
  unison=7 unisonDetune=0.5 spread=0.9 noise=0.3 cutoff=300 resonance=0.4 filterEnv=0.8 fAttack=3 fDecay=1
  fSustain=1 fRelease=1 attack=1.5 decay=1 sustain=1 release=1.5 lfoRate=6 lfoPitch=0.3 chorus=0.4
  reverb=0.7 volume=-15
Impact Boom
  osc1=Sine,-24,0,1 osc2=Triangle,-12,0,0.4
  noise=0.4 spread=0.9 cutoff=600 resonance=0.2 filterEnv=0.6 fAttack=0.001 fDecay=0.3 fSustain=0 fRelease=1
  drive=0.5 attack=0.001 decay=2 sustain=0 release=2 chorus=0 reverb=0.8 volume=-7
Snare Noise Hit
  osc1=Triangle,7,0,0.4 osc2=Sine,0,0,0.3
  noise=0.9 spread=0.8 cutoff=4500 resonance=0.2 filterEnv=0.3 fAttack=0.001 fDecay=0.1 fSustain=0
  fRelease=0.1 attack=0.001 decay=0.18 sustain=0 release=0.15 chorus=0 reverb=0.4 volume=-9
Click Tick
  osc1=Square,24,0,0.8 osc2=Sine,12,0,0.4
  spread=0.8 cutoff=6000 resonance=0 filterEnv=0.2 fAttack=0.001 fDecay=0.01 fSustain=0 fRelease=0.03
  attack=0.001 decay=0.01 sustain=0 release=0.03 chorus=0 reverb=0.2 volume=-6
Ghost Whisper
  osc1=Sine,12,0,0.15 osc2=Triangle,19,0,0.1
  noise=0.8 spread=0.9 cutoff=1800 resonance=0.75 filterEnv=0.2 fAttack=1 fDecay=2 fSustain=0.6 fRelease=2
  attack=1 decay=2 sustain=0.8 release=2.5 lfoRate=0.6 lfoCutoff=0.5 lfoPitch=0.2 chorus=0.4 reverb=1
  volume=-12
Water Drop
  osc1=Triangle,24,0,0.8 osc2=Sine,12,0,0.4
  spread=0.8 cutoff=700 resonance=0.9 filterEnv=0.65 fAttack=0.001 fDecay=0.05 fSustain=0 fRelease=0.05
  attack=0.001 decay=0.3 sustain=0 release=0.1 chorus=0.1 reverb=0.8 volume=-10
Engine Hum
  osc1=Saw,-12,0,0.8 osc2=Square,-12,8,0.6 osc3=Sine,-24,0,0.5 osc4=Saw,0,0,0
  spread=0.8 cutoff=400 resonance=0.4 filterEnv=0 drive=0.5 attack=0.3 decay=1 sustain=1 release=0.8
  lfoRate=14 lfoCutoff=0.15 lfoPitch=0.05 chorus=0.2 reverb=0.3 volume=-10.5
Tension Drone
  osc1=Saw,0,-12,0.7 osc2=Saw,1,12,0.5 osc3=Sine,-12,0,0.5 osc4=Saw,0,0,0
  unison=7 unisonDetune=0.4 spread=0.9 cutoff=800 resonance=0.5 filterEnv=0.3 fAttack=3 fDecay=3
  fSustain=0.7 fRelease=2 attack=2 decay=3 sustain=1 release=2 lfoRate=0.2 lfoCutoff=0.4 chorus=0.3
  reverb=0.8 volume=-15
Bitcrush Blip
  osc1=Square,12,0,0.97 osc2=Square,24,0,0.243
  spread=0.8 cutoff=4000 resonance=0.3 filterEnv=0.2 fAttack=0.001 fDecay=0.03 fSustain=0 fRelease=0.03
  drive=0.8 attack=0.001 decay=0.05 sustain=0.3 release=0.04 arpMode="Random" arpRate="1/32" arpOctaves=2
  arpGate=0.4 arpSwing=0 chorus=0 reverb=0.25 volume=-6
Magic Sparkle
  osc1=Sine,24,0,0.6 osc2=Triangle,19,5,0.3 osc3=Sine,24,-5,0.2 osc4=Square,19,0,0.05
  spread=0.9 cutoff=10000 resonance=0.3 filterEnv=0.2 fAttack=0.001 fDecay=0.8 fSustain=0.2 fRelease=1
  attack=0.001 decay=1.5 sustain=0.3 release=2 lfoRate=12 lfoPitch=0.4 lfoCutoff=0.2 chorus=0.4 reverb=0.9
  volume=-12
Bass Drop
  osc1=Saw,-12,0,1 osc2=Sine,-24,0,0.8 osc3=Square,-12,0,0.3
  spread=0.8 cutoff=3000 resonance=0.3 filterEnv=-0.7 fAttack=2 fDecay=1 fSustain=1 fRelease=1
  drive=0.4 attack=0.001 decay=3 sustain=0.2 release=2 lfoRate=0.4 chorus=0 reverb=0.5 volume=-7
  lfoCutoff=0.1
)TABLE";
}
} // namespace presettable
