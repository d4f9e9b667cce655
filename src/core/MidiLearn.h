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
    flush(), which a timer on the message thread runs while mappings exist. */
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

    MidiLearn() = default;
    ~MidiLearn() override;

    /** Every parameter of the tree can be mapped. Call once, before audio runs. */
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

    /** Tells the host the values learned controllers have set since the last call. */
    void flush();

    /** The live value of every mapped parameter, for writing a state: the parameter tree learns
        of controller moves only from flush(), and a state may be asked for before that runs. */
    void writeLiveValues (juce::ValueTree& parameterTree) const;

    //==============================================================================
    // Audio thread.

    /** True when the event is a learned controller (or the one just learned): its value has been
        applied and the event goes no further. Never locks or allocates. */
    bool take (const juce::MidiMessageMetadata&);

private:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* live = nullptr; // the plain value the engine reads
        std::atomic<int> controller{ none };
        std::atomic<float> pending{ 0.0f }; // normalised, for the host
        std::atomic<bool> dirty{ false };
    };

    int indexOf (const juce::RangedAudioParameter&) const;
    void setController (int index, int controller);
    void apply (Entry&, int value);
    void updateTimer();
    void timerCallback() override { flush(); }

    std::unique_ptr<Entry[]> entries;
    int numEntries = 0;
    std::atomic<int> learning{ none };
    std::atomic<int> numMapped{ 0 };
    std::array<std::atomic<int>, 128> users{}; // parameters on each controller
    std::atomic<int> serial{ 0 };

    JUCE_DECLARE_NON_COPYABLE (MidiLearn)
};
