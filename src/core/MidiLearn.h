#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** MIDI learn: continuous controllers mapped onto parameters, one controller per parameter (a
    controller may move several). Controller values 0-127 cover the parameter's whole range;
    choices, switches and whole numbers are split into equal zones, one per step.

    The message thread starts learning, forgets and restores mappings. The audio thread takes
    learned controllers out of the MIDI stream and writes the parameters' live values at once, with
    atomics only; the host, and the controls attached to the parameters, hear of the new values from
    flush(), which a timer on the message thread runs once anything has been learned. */
class MidiLearn : private juce::Timer
{
public:
    static constexpr int none = -1;

    /** Controllers that can be learned: every one except bank select (0, 32), the pedals and
        switches (64-69), data entry and the RPN/NRPN numbers (6, 38, 98-101) and the channel mode
        messages (120-127). */
    static bool isLearnable (int controller);

    /** The normalised value a controller value (0-127) gives this parameter. */
    static float normalisedFor (const juce::RangedAudioParameter&, int controllerValue);

    /** How many steps a controller's range is split into for this parameter (choices, switches,
        whole numbers); 0 for a continuous one. */
    static int stepsOf (const juce::RangedAudioParameter&);

    MidiLearn() = default;
    ~MidiLearn() override;

    /** Every parameter of the tree can be mapped. Call once on the message thread, before audio
        runs. */
    void attach (juce::AudioProcessorValueTreeState&);

    //==============================================================================
    // Message thread.

    /** The next learnable controller to arrive, on any channel, is mapped to this parameter. */
    void learn (const juce::RangedAudioParameter&);
    void cancelLearning();
    bool isLearning (const juce::RangedAudioParameter&) const;
    bool isLearningAny() const { return learning.load() != none; }

    /** The parameter's controller, or `none`. */
    int controllerFor (const juce::RangedAudioParameter&) const;

    /** Maps a controller to the parameter with this ID; false (and nothing changes) when there is
        no such parameter or the controller cannot be learned. */
    bool assign (const juce::String& parameterId, int controller);
    void forget (const juce::RangedAudioParameter&);
    void clearAll();

    struct Mapping
    {
        int controller;
        juce::RangedAudioParameter* parameter;
    };
    /** By controller, then in parameter order. */
    std::vector<Mapping> getMappings() const;

    /** Changes whenever a mapping or the learning state does (a learn finishing on the audio
        thread too). */
    int getSerial() const { return serial.load(); }

    /** Tells the host the values learned controllers have set since the last call, unless
        something else (a preset, an undo, the host) has set the parameter since. */
    void flush();

    /** The live value of every parameter a controller has moved, for writing a state: the
        parameter tree does not hear of values the engine already holds, and a state may be asked
        for before a flush. */
    void writeLiveValues (juce::ValueTree& parameterTree) const;

    /** Forgets every mapping and what controllers have moved: a restored state starts afresh. */
    void reset();

    //==============================================================================
    // Audio thread.

    /** True when the event is a learned controller (or the one just learned): its value has been
        applied and the event goes no further. With `mpe` on, channels 2-16 carry each note's own
        controllers (slide is CC 74) and are left alone. Never locks or allocates. */
    bool take (const juce::MidiMessageMetadata&, bool mpe);

private:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* live = nullptr; // the plain value the engine reads
        int steps = 0;                      // see stepsOf
        std::atomic<int> controller{ none };
        std::atomic<float> pending{ 0.0f }; // normalised, for the host
        std::atomic<float> written{ 0.0f }; // the plain value the controller wrote
        std::atomic<bool> dirty{ false };
        std::atomic<bool> moved{ false }; // a controller has set the value since the last reset
    };

    int indexOf (const juce::RangedAudioParameter&) const;
    void setController (int index, int controller);
    void apply (Entry&, int value);
    void startFlushing();
    void timerCallback() override { flush(); }

    std::unique_ptr<Entry[]> entries;
    int numEntries = 0;
    std::atomic<int> learning{ none };
    std::array<std::atomic<int>, 128> users{}; // parameters on each controller
    std::atomic<int> serial{ 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiLearn)
};
