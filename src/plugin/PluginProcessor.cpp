#include "plugin/PluginProcessor.h"

#include "plugin/HistorySteps.h"
#include "plugin/PluginState.h"
#include "presets/UserPresets.h"
#include "synth/MidiEvents.h"
#include "synth/SynthSound.h"
#include "synth/SynthVoice.h"
#include "ui/VelmoraEditor.h"

#include <cmath>

namespace
{
constexpr int numVoices = 16;
constexpr int midiScratchBytes = 64 * 1024;
} // namespace

VelmoraProcessor::VelmoraProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", createLayout()), drums (parameters)
{
    synthParams.cache (parameters);
    midiLearn.attach (parameters);

    for (int i = 0; i < numVoices; ++i)
        synth.addSynthVoice (std::make_unique<SynthVoice> (sharedLastPitch));
    synth.addSound (new SynthSound());

    userPresets = loadUserPresets();
    // A fresh instance plays the parameter defaults: that sound is "Init", not a factory preset.
    presetIndex = -1;
    presetName = initName;

    assistant.drums = &drums;
    assistant.onParamsApplied = [this]
    {
        presetIndex = -1;
        setPresetNameAndCategory ("Claude Sound", getPresetNameAndCategory().second);
        ++presetSerial;
    };
    assistant.onSavePreset = [this] (const juce::String& name, const juce::String& category)
    { return saveCurrentAsPreset (name, category, userpresets::OnExisting::keepBoth); };
    assistant.onWillApply = [this]
    {
        beginStep();
        ++operationDepth;
    };
    assistant.onApplied = [this] (ClaudeAssistant::Mode mode)
    {
        --operationDepth;
        return endStep (mode == ClaudeAssistant::Mode::drum ? "groove from the sound designer"
                                                            : "sound from the sound designer");
    };

    startHistory();
}

VelmoraProcessor::~VelmoraProcessor()
{
    stopHistory();
}

juce::AudioProcessorValueTreeState::ParameterLayout VelmoraProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    params::addSynthParameters (layout);
    DrumMachine::addParameters (layout);
    params::addExpressionParameters (layout);
    return layout;
}

juce::AudioProcessorEditor* VelmoraProcessor::createEditor()
{
    return new VelmoraEditor (*this);
}

double VelmoraProcessor::getTailLengthSeconds() const
{
    // The voices' de-click residual and the chorus delay add a few milliseconds at most.
    constexpr double margin = 0.05;
    const auto release = std::max (0.0f, params::load (synthParams.release));
    return (double) release + Effects::reverbDecaySeconds (params::load (synthParams.reverb)) + margin;
}

bool VelmoraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! layouts.inputBuses.isEmpty() && ! layouts.getMainInputChannelSet().isDisabled())
        return false;

    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

std::pair<juce::String, juce::String> VelmoraProcessor::getPresetNameAndCategory() const
{
    const juce::ScopedLock lock (presetIdentityLock);
    return { presetName, presetCategory };
}

void VelmoraProcessor::setPresetNameAndCategory (const juce::String& name, const juce::String& category)
{
    const juce::ScopedLock lock (presetIdentityLock);
    presetName = name;
    presetCategory = category;
}

//==============================================================================
int VelmoraProcessor::getNumPrograms()
{
    return (int) factoryPresets().size();
}

int VelmoraProcessor::getCurrentProgram()
{
    return std::max (0, presetIndex.load());
}

void VelmoraProcessor::setCurrentProgram (int index)
{
    loadPreset (index, false);
}

const juce::String VelmoraProcessor::getProgramName (int index)
{
    return factoryProgramName (index);
}

//==============================================================================
void VelmoraProcessor::setRandomSeed (juce::int64 seed)
{
    juce::int64 voiceSeed = seed;
    for (auto* voice : synth.getSynthVoices())
        voice->setSeed (voiceSeed++);
    arp.setSeed (seed + 1000);
}

void VelmoraProcessor::setVoiceKernel (voicekernel::Path path)
{
    for (auto* voice : synth.getSynthVoices())
        voice->setKernel (path);
}

const char* VelmoraProcessor::getVoiceKernelName() const
{
    return synth.getSynthVoices().front()->getKernel().name;
}

void VelmoraProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int maxBlock = std::max (1, maximumExpectedSamplesPerBlock);

    synth.setCurrentPlaybackSampleRate (sampleRate);
    // The arpeggiator and mono filter forget their notes below, so no voice may keep one: a host
    // that prepares again at the same rate would otherwise be left with notes that never end.
    synth.allNotesOff (0, false);
    keyboardState.reset();
    arp.prepare (sampleRate);
    monoLegato.prepare();
    monoLegato.reset();
    sequencerClock.prepare (sampleRate);
    effects.prepare (sampleRate, params::load (synthParams.volume));
    drums.prepareToPlay (sampleRate);
    drumBus.setSize (2, maxBlock, false, true, false);

    midiIn.ensureSize (midiScratchBytes);
    midiOut.ensureSize (midiScratchBytes);
}

double VelmoraProcessor::getGrooveTempo() const noexcept
{
    const auto tempo = hostTempo.load (std::memory_order_relaxed);
    return tempo > 0.0 ? tempo : 120.0;
}

VelmoraProcessor::HostPosition VelmoraProcessor::readHostPosition()
{
    HostPosition result;

    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            // A host may report nonsense; a tempo or position that is not a number is ignored.
            if (const auto bpm = position->getBpm(); bpm && std::isfinite (*bpm))
            {
                result.bpm = *bpm;
                if (*bpm > 0.0)
                    hostTempo.store (*bpm, std::memory_order_relaxed);
            }
            if (position->getIsPlaying())
                if (const auto ppq = position->getPpqPosition(); ppq && std::isfinite (*ppq))
                    result.beat = *ppq;
        }
    }

    result.hostBpm = result.bpm;
    result.bpm = juce::jlimit (20.0, 400.0, result.bpm);
    return result;
}

void VelmoraProcessor::pushVoiceParameters()
{
    VoiceParams p;
    for (size_t o = 0; o < p.osc.size(); ++o)
    {
        const auto& src = synthParams.osc[o];
        p.osc[o] = { params::loadInt (src.wave), params::load (src.semi), params::load (src.detune),
                     params::load (src.level) };
    }
    p.unison = params::loadInt (synthParams.unison);
    p.unisonDetune = params::load (synthParams.unisonDetune);
    p.glide = params::load (synthParams.glide);
    p.velocity = params::load (synthParams.velocity);
    p.noise = params::load (synthParams.noise);
    p.spread = params::load (synthParams.spread);
    p.cutoff = params::load (synthParams.cutoff);
    p.resonance = params::load (synthParams.resonance);
    p.filterEnv = params::load (synthParams.filterEnv);
    p.drive = params::load (synthParams.drive);
    p.attack = params::load (synthParams.attack);
    p.decay = params::load (synthParams.decay);
    p.sustain = params::load (synthParams.sustain);
    p.release = params::load (synthParams.release);
    p.fAttack = params::load (synthParams.fAttack);
    p.fDecay = params::load (synthParams.fDecay);
    p.fSustain = params::load (synthParams.fSustain);
    p.fRelease = params::load (synthParams.fRelease);
    p.lfoRate = params::load (synthParams.lfoRate);
    p.lfoCutoff = params::load (synthParams.lfoCutoff);
    p.lfoPitch = params::load (synthParams.lfoPitch);
    p.mpePressureLevel = params::load (synthParams.mpePressureLevel);
    p.mpePressureCutoff = params::load (synthParams.mpePressureCutoff);
    p.mpeSlideCutoff = params::load (synthParams.mpeSlideCutoff);

    synth.setVoiceParams (p);
}

// Locks the audio thread takes in a block, and who else can hold them:
// - keyboardState's lock, once, while merging the on-screen keyboard. The message thread holds
//   it while the on-screen keyboard queues a key press or release: one event appended (which may
//   allocate) and its listeners told (they only flag a repaint), some microseconds at most;
//   prepareToPlay's reset() takes it too.
// - the synth's voice lock (reentrant): once to hand the voices their parameters, once for the
//   framework's rendering, and once more for the release when the mono switch flips or to reset
//   every voice's expression when the MPE switch flips. Outside the
//   audio thread only prepareToPlay (sample rate, all notes off) and construction take it, and
//   hosts do not run those alongside a block; voices are reached through PolySynth's own list, so
//   no lock is taken per voice.
// - the drum machine's pad-table spin lock, only ever tried: a pad whose sound is being swapped
//   (message or host thread, for the length of one pointer exchange) is skipped, never waited for.
// Nothing else locks: parameters (learned MIDI controllers included), pattern cells, pad triggers
// and the scope are atomics.
void VelmoraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    // 1. Clear the output. A new tuning and the MPE switch take effect from this block on.
    buffer.clear();
    if (const auto* table = tuningHandover.readNew())
        synth.setKeyTable (*table);
    const bool mpe = mpeEnabled.load (std::memory_order_relaxed);
    synth.setMpe (mpe);
    monoLegato.setMpe (mpe);

    // 2. Host MIDI plus the on-screen keyboard, into our own reserved buffer. Events outside the
    // block and malformed ones (data bytes of 128 or more) go no further, nor do controllers
    // learned for a parameter: they set it here.
    {
        midievents::Writer writer (midiIn);
        for (const auto metadata : midi)
            if (metadata.samplePosition >= 0 && metadata.samplePosition < n &&
                midievents::isWellFormed (metadata) && ! midiLearn.take (metadata, mpe))
                writer.add (metadata, metadata.samplePosition);
    }
    keyboardState.processNextMidiBuffer (midiIn, 0, n, true);

    // 3. Tempo and beat position; the sequencers' start beat runs at the clamped tempo.
    const auto host = readHostPosition();
    const auto sequencerBeat = sequencerClock.blockStart (host.beat, host.hostBpm, host.bpm, n);

    // 4. Drum bus for this block.
    drumBus.setSize (2, n, false, false, true);
    drumBus.clear();

    // 5-8. Drum triggers, MIDI routing, pattern and voices.
    // (Each MIDI stage reads midiIn, writes midiOut, then midiIn.swapWith (midiOut).)
    drums.processPadTriggers();
    drums.routeMidi (midiIn, midiOut);
    midiIn.swapWith (midiOut);
    drums.advancePattern (n, host.bpm, sequencerBeat.has_value(), sequencerBeat.value_or (0.0));
    drums.renderVoices (drumBus, n);

    // 9. Arpeggiator (passes MIDI through, releasing its own notes, when off).
    const Arpeggiator::Settings arpSettings{
        params::loadInt (synthParams.arpMode),    params::loadInt (synthParams.arpRate),
        params::loadInt (synthParams.arpOctaves), params::load (synthParams.arpGate),
        params::load (synthParams.arpSwing),      params::loadInt (synthParams.seqPattern),
        synth.getKeyTable().keysPerPeriod,        mpe
    };
    arp.process (midiIn, midiOut, n, arpSettings, host.bpm, sequencerBeat);
    midiIn.swapWith (midiOut);

    // 10. Mono-legato filter.
    monoLegato.process (midiIn, midiOut, params::loadBool (synthParams.mono),
                        [this] { synth.allNotesOff (0, true); });
    midiIn.swapWith (midiOut);

    // 11-12. Voices.
    pushVoiceParameters();
    synth.renderNextBlock (buffer, midiIn, 0, n);

    // 13-14. Chorus, reverb, volume.
    effects.process (buffer, n, params::load (synthParams.chorus), params::load (synthParams.reverb),
                     params::load (synthParams.volume));

    // 15. Drums, outside the synth's effects and volume; a mono bus takes (L + R) / 2 as the
    // synth voices do, so panned pads keep their level.
    if (buffer.getNumChannels() == 1)
    {
        buffer.addFrom (0, 0, drumBus, 0, 0, n, 0.5f);
        buffer.addFrom (0, 0, drumBus, 1, 0, n, 0.5f);
    }
    else
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.addFrom (c, 0, drumBus, std::min (c, 1), 0, n);
    }

    // 16. Scope feed.
    if (buffer.getNumChannels() > 0)
        scope.push (buffer.getReadPointer (0), n);
}

//==============================================================================
void VelmoraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    pluginstate::write (*this, destData);
}

void VelmoraProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (pluginstate::restore (*this, data, sizeInBytes))
        recordStep (restoredStateLabel);
}
