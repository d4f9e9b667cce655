#pragma once

// Shared by the fuzz targets: each target file defines LLVMFuzzerTestOneInput and runs one input
// through one of Velmora's readers of outside data.

#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

namespace fuzz
{
/** One instrument for the whole run (building one per input would drown the fuzzing), prepared
    at 48 kHz with blocks of up to 512 samples. JUCE is initialised and the user folder is a
    private temporary one, so nothing outside it is read or written. */
VelmoraProcessor& processor();

/** A private temporary folder for files the targets write, emptied at exit. */
juce::File scratch();

/** Writes an input to a file in the scratch folder. */
juce::File writeInput (const juce::String& name, const std::uint8_t* data, size_t size);

/** Renders one silent-input block so the restored or loaded setup runs once. */
void renderBlock (VelmoraProcessor& p, juce::MidiBuffer& midi, int numSamples = 256);
} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);
