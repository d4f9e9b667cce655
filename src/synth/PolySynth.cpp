/*
 * Routes MIDI expression to the voices when MPE is on. Pressure and slide are stored per channel
 * in channelExpression and pushed to the voices sounding on that channel; index 0, the master
 * channel, is pushed to every voice as zone expression. A master-channel wheel becomes a master
 * bend added to every voice, while member wheels take the framework's per-channel path, scaled by
 * the member bend range. Bend-sensitivity RPNs set both ranges, and a new note picks up its
 * channel's stored expression in startExpression. With MPE off, each handler here defers to
 * juce::Synthesiser.
 */
#include "synth/PolySynth.h"

namespace
{
constexpr int slideController = 74;
constexpr int bendSensitivityRpn = 0;
constexpr int mpeConfigurationRpn = 6;

// Maps a 14-bit wheel (0..16383, centre 8192) to semitones: 16383 with a range of 2 gives 8191 × 2
// / 8192 ≈ 1.9998, and 0 gives exactly -2.
float bendSemitones (int wheelValue, float range) noexcept
{
    return (float) (wheelValue - 8192) * range / 8192.0f;
}
} // namespace

void PolySynth::setMpe (bool on) noexcept
{
    // Returning before anything is reset keeps a repeated call from wiping the stored expression
    // and bend ranges.
    if (on == mpe)
        return;

    const juce::ScopedLock sl (lock);
    mpe = on;
    resetExpression();
}

void PolySynth::resetExpression()
{
    channelExpression.fill ({});
    memberBendRange = defaultMemberBendRange;
    masterBendRange = defaultMasterBendRange;
    masterWheel = 8192;
    rpnDetector.reset();

    for (auto* voice : synthVoices)
    {
        voice->setOwnExpression ({});
        voice->setZoneExpression ({});
        voice->setMasterBend (0.0f);
        // With MPE off, the voice's own wheel is the only bend, so it gets the standard 2
        // semitones; with MPE on, it is a member wheel and gets the member range.
        voice->setBendRange (mpe ? memberBendRange : defaultMasterBendRange);
    }
}

void PolySynth::startExpression (int midiChannel)
{
    // Called from noteOn, under the synthesiser's lock. A note on the master channel has no
    // expression of its own: the master channel's bend and pressure reach it as they reach all.
    const bool onMaster = midiChannel == masterChannel;
    for (auto* voice : synthVoices)
    {
        if (! voice->isPlayingChannel (midiChannel))
            continue;
        voice->setOwnExpression (onMaster
                                     ? SynthVoice::Expression{}
                                     : channelExpression[(size_t) juce::jlimit (1, 16, midiChannel) - 1]);
        voice->setZoneExpression (channelExpression[0]);
        // Centres the voice's own wheel whatever value startNote was handed, so only the master
        // bend moves a master-channel note.
        if (onMaster)
            voice->pitchWheelMoved (8192);
    }
}

void PolySynth::sendExpression (int midiChannel)
{
    if (midiChannel == masterChannel)
    {
        for (auto* voice : synthVoices)
            voice->setZoneExpression (channelExpression[0]);
        return;
    }

    // Callers have already checked that midiChannel is within 1..16 before this index.
    for (auto* voice : synthVoices)
        if (voice->isPlayingChannel (midiChannel))
            voice->setOwnExpression (channelExpression[(size_t) midiChannel - 1]);
}

void PolySynth::handlePitchWheel (int midiChannel, int wheelValue)
{
    // The framework hands a member wheel to the voices on that channel, and they scale it by their
    // own bend range.
    if (! mpe || midiChannel != masterChannel)
    {
        juce::Synthesiser::handlePitchWheel (midiChannel, wheelValue);
        return;
    }

    const juce::ScopedLock sl (lock);
    // Kept so that a later master-range RPN can rescale the wheel's current position.
    masterWheel = wheelValue;
    for (auto* voice : synthVoices)
        voice->setMasterBend (bendSemitones (masterWheel, masterBendRange));
}

void PolySynth::handleChannelPressure (int midiChannel, int channelPressureValue)
{
    if (! mpe || midiChannel < 1 || midiChannel > 16)
    {
        juce::Synthesiser::handleChannelPressure (midiChannel, channelPressureValue);
        return;
    }

    const juce::ScopedLock sl (lock);
    channelExpression[(size_t) midiChannel - 1].pressure =
        (float) juce::jlimit (0, 127, channelPressureValue) / 127.0f;
    sendExpression (midiChannel);
}

bool PolySynth::handleMpeController (int midiChannel, int controllerNumber, int controllerValue)
{
    if (midiChannel < 1 || midiChannel > 16)
        return false;

    const juce::ScopedLock sl (lock);
    juce::MidiRPNMessage rpn{};
    // The detector consumes the controllers of an RPN sequence and reports only once a value is
    // complete; an NRPN falls through to the checks below.
    if (rpnDetector.parseControllerMessage (midiChannel, controllerNumber, controllerValue, rpn) &&
        ! rpn.isNRPN)
    {
        if (rpn.parameterNumber == bendSensitivityRpn)
        {
            // Semitones in the data MSB, cents in the LSB when one was sent.
            const float semitones = rpn.is14BitValue
                                        ? (float) (rpn.value >> 7) + (float) (rpn.value & 127) / 100.0f
                                        : (float) rpn.value;
            const float range = juce::jlimit (0.0f, 96.0f, semitones);
            if (midiChannel == masterChannel)
                masterBendRange = range;
            else
                memberBendRange = range; // one range for every member channel of the zone
        }
        else if (rpn.parameterNumber == mpeConfigurationRpn && midiChannel == masterChannel)
        {
            // A (re)configured zone starts from the standard's ranges.
            memberBendRange = defaultMemberBendRange;
            masterBendRange = defaultMasterBendRange;
        }

        for (auto* voice : synthVoices)
        {
            voice->setBendRange (memberBendRange);
            voice->setMasterBend (bendSemitones (masterWheel, masterBendRange));
        }
        return true;
    }

    if (controllerNumber == slideController)
    {
        // Centred on 64: 127 gives 63 / 63 = 1, 64 gives 0, and 0 gives -64 / 63, which is clamped
        // to -1.
        channelExpression[(size_t) midiChannel - 1].slide =
            juce::jlimit (-1.0f, 1.0f, (float) (juce::jlimit (0, 127, controllerValue) - 64) / 63.0f);
        sendExpression (midiChannel);
        return true;
    }

    if (controllerNumber == modWheelController && midiChannel == masterChannel)
    {
        // The master channel's wheel reaches every note, present and future.
        const int wheel = juce::jlimit (0, 127, controllerValue);
        modWheels.fill (wheel);
        for (auto* voice : synthVoices)
            voice->controllerMoved (modWheelController, wheel);
        return true;
    }
    return false;
}
