#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Opens pad sample files that come from anywhere (downloads, shared kits, saved projects).

    The framework's readers trust a file's header: a WAV declaring thousands of channels makes
    them loop forever, huge cue or bext chunks make them allocate gigabytes, a deep iXML chunk
    recurses off the stack, and its MP3 decoder writes past an array on intensity-stereo frames.
    So the container is checked here first, by its content: channels, rate and every chunk size
    must be sane and lie within the file. WAV and AIFF files reach the framework as a rebuilt
    header (format chunk and audio data only), so the metadata chunks we never use are never
    parsed. MP3 files whose frames use intensity stereo are refused. */
namespace samplefile
{
constexpr juce::int64 maxFileBytes = 512 * 1024 * 1024;
constexpr unsigned int maxChannels = 8; // 7.1 surround; pads keep the first two
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 192000.0;

/** A reader for the file, or null with `error` set to a short reason. */
std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file,
                                                     juce::String& error);
} // namespace samplefile
