#pragma once

#include "assistant/ClaudeAssistant.h"
#include "synth/VoiceKernel.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

/** A command-line problem: printed as one line, exit status 2. */
struct RenderError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** The longest render, whether asked for with --seconds or taken from the MIDI file. */
constexpr double maxRenderSeconds = 3600.0;

struct RenderOptions
{
    // Input and output
    juce::File midiFile;
    bool demo = false;
    juce::File outFile;
    std::optional<double> seconds;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int channels = 2;
    std::optional<double> tempo;
    bool hostStopped = false;
    bool quiet = false;
    std::optional<juce::int64> seed;
    std::optional<voicekernel::Path> voiceKernel;

    // Whole setups, applied first in this order: state, preset, kit.
    juce::File stateFile;
    juce::String preset;
    std::optional<int> kit;
    juce::String loadKit;

    // Finer settings.
    juce::File grooveFile, grooveMidiFile;
    std::vector<std::pair<int, juce::File>> samples; // pad number 1..16, file
    juce::String drumMode;
    bool drumsPlay = false;
    std::optional<int> solo; // pads to solo, bit p for pad p + 1 (0 clears every solo)
    bool mpe = false;
    juce::File tuningFile, keyboardMapFile;
    std::vector<std::pair<int, juce::String>> midiLearn;     // controller, parameter ID
    std::vector<std::pair<juce::String, juce::String>> sets; // applied last

    // The sound designer, after every setup above.
    std::vector<juce::String> asks;
    std::vector<bool> historyMoves; // --undo (true) and --redo (false), in the order given
    ClaudeAssistant::Mode chatMode = ClaudeAssistant::Mode::synth;
    double askTimeout = 120.0;
    bool storeApiKey = false;

    // Things written after rendering.
    juce::File saveStateFile;
    juce::String savePresetName;
    juce::String savePresetCategory;
    juce::String saveKitName;
    juce::File exportGrooveMidiFile;
    bool exportStraight = false;

    // A picture of the editor, painted after everything else.
    juce::File screenshotFile;
    bool drumsPage = false;
    bool mixerPage = false;             // the drum page showing its mixer
    bool browserPage = false;           // the synth page with the preset browser panel open
    std::optional<juce::String> search; // typed into the browser's search
    std::optional<double> scale;

    // Listing instead of rendering.
    bool listPresets = false;
    bool listTags = false;            // --tags: with each listed preset, its measured tags
    std::optional<juce::String> find; // --find QUERY
    bool help = false;

    /** A screenshot, a stored key or an exported groove alone renders no audio; with --midi, --demo or --out
       the audio comes first. */
    bool rendersAudio() const
    {
        const bool audioAsked = demo || midiFile != juce::File() || outFile != juce::File();
        return ! listPresets && ! find && ! help &&
               ((screenshotFile == juce::File() && ! storeApiKey && exportGrooveMidiFile == juce::File()) ||
                audioAsked);
    }
};

/** Parses the arguments (without the program name). Throws RenderError. */
RenderOptions parseRenderOptions (const juce::StringArray& args);

juce::String renderUsage();

/** Strict number parsing for option values. Throws RenderError naming the option. */
double parseNumber (const juce::String& text, const juce::String& what);
