#pragma once

#include "support/TestFiles.h"

#include "plugin/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

/** Helpers shared by the state tests: building, unwrapping and editing state blocks. */
namespace statetest
{
inline juce::MemoryBlock save (VelmoraProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** Any text in the binary wrapper, with a correct length field. */
inline juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The state with its XML changed by `edit`. */
inline juce::MemoryBlock edited (const juce::MemoryBlock& state,
                                 const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = unwrap (state);
    EXPECT_NE (xml, nullptr);
    if (xml == nullptr)
        return {};
    edit (*xml);
    return wrap (*xml);
}

inline juce::String drumsXmlOf (VelmoraProcessor& p)
{
    const auto xml = unwrap (save (p));
    const auto* drums = xml != nullptr ? xml->getChildByName ("DRUMS") : nullptr;
    return drums != nullptr ? drums->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                            : "";
}

inline void setPlain (VelmoraProcessor& p, const juce::String& id, float plain)
{
    auto* parameter = p.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** A mono 32-bit float WAV holding a decaying sine. */
inline juce::File writeWav (const juce::File& file, double hz, int length = 4800, double rate = 44100.0)
{
    return writeDecayingSineWav (file, hz, length, rate);
}

/** An instance far from its defaults: every parameter random, a named non-factory sound, a user
    kit with two file samples (when `wav` is given), odd built-in sounds, 5 bars and
    every one of the 2048 cells random. */
inline void makeRich (VelmoraProcessor& p, const juce::File& wav, int seed)
{
    juce::Random random (seed);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());

    p.presetIndex = 17;
    p.presetName = "Night Drive";
    p.presetCategory = "Bass";
    p.editorScale = 1.25f;

    auto& d = p.drums;
    d.loadKit (1);
    d.setBuiltinSound (7, 0, 12);
    d.setBuiltinSound (8, 2, 3);
    if (wav != juce::File())
    {
        EXPECT_TRUE (d.loadSample (4, wav));
        EXPECT_TRUE (d.loadSample (11, wav));
    }
    d.currentKitIndex = -1;
    d.currentKitName = "Garage & Tape";
    d.setBars (5);
    for (auto& cell : d.pattern)
        cell.store ((std::uint16_t) random.nextInt (65536));
}

/** One second of the instance playing its pattern on the internal clock plus a held note. */
inline juce::AudioBuffer<float> renderWithDrums (VelmoraProcessor& p, int blockSize = 256)
{
    constexpr double rate = 48000.0;
    constexpr int length = 48000;
    p.setRandomSeed (99);
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    p.drums.playing = true;

    juce::AudioBuffer<float> out (2, length), block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        midi.clear();
        if (start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        block.clear();
        p.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, block, c, 0, std::min (blockSize, length - start));
    }
    return out;
}

/** A temporary folder for sample files. */
using StateFixture = TempFolderTest;
} // namespace statetest
