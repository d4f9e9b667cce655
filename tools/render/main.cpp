// velmora-render: plays MIDI through the instrument and writes a WAV file, and paints the editor.
#include "MidiSource.h"
#include "Renderer.h"
#include "Setup.h"

#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace
{
/** Renders the MIDI into the output file. The saves run between the render and the WAV's commit,
    so a failed save leaves no WAV behind. */
void renderAndSave (VelmoraProcessor& processor, const RenderOptions& options, const MidiSource& midi)
{
    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.channels = options.channels;
    settings.tempo = options.tempo.value_or (midi.fileTempo.value_or (120.0));
    settings.hostPlaying = ! options.hostStopped;
    settings.seconds = options.seconds.value_or (midi.lengthBeats * 60.0 / settings.tempo + 2.0);
    settings.progress = ! options.quiet && isatty (STDERR_FILENO) != 0;

    if (! (settings.seconds > 0.0 && settings.seconds <= maxRenderSeconds))
        throw RenderError ("the MIDI file lasts " + std::to_string ((long long) settings.seconds) +
                           " s with its tail; renders are limited to 3600 s (cut it with --seconds)");

    WavOutput wav (options.outFile, settings.sampleRate, settings.channels);
    renderAudio (processor, midi, settings,
                 [&wav] (const juce::AudioBuffer<float>& block, int n) { wav.write (block, n); });
    // What learned controllers moved reaches the parameters as a host would hear it.
    processor.midiLearn.flush();

    saveStateOptions (processor, options);
    savePresetOptions (processor, options);
    saveKitOptions (processor, options);
    exportGrooveMidiOption (processor, options, settings.tempo);
    wav.commit(); // last: a failed save leaves no WAV behind

    if (! options.quiet)
        std::printf ("%s\n", options.outFile.getFullPathName().toRawUTF8());
}

int run (const juce::StringArray& args)
{
    const auto options = parseRenderOptions (args);

    if (options.help)
    {
        std::fputs (renderUsage().toRawUTF8(), stdout);
        return 0;
    }

    VelmoraProcessor processor;
    if (options.seed)
        processor.setRandomSeed (*options.seed);
    if (options.voiceKernel)
        processor.setVoiceKernel (*options.voiceKernel);

    storeApiKeyOption (processor, options);
    if (options.storeApiKey && ! options.rendersAudio() && ! options.listPresets && ! options.find &&
        options.screenshotFile == juce::File())
        return 0;

    if (options.listPresets)
    {
        if (options.listTags)
            listPresetsWithTags (processor);
        else
            listPresets (processor);
        return 0;
    }
    if (options.find)
        return findPresets (processor, *options.find);

    std::optional<MidiSource> midi;
    if (options.rendersAudio())
        midi = options.demo ? demoPhrase() : loadMidiFile (options.midiFile);

    // Whole setups first, then finer settings, --set last.
    applyStateOptions (processor, options);
    applyPresetOptions (processor, options);
    applyKitOptions (processor, options);
    applyDrumOptions (processor, options);
    applyPlayingOptions (processor, options);
    applyParameterSets (processor, options);

    // Every save is checked before the chat and the render, so a bad argument costs no time and
    // leaves no WAV.
    checkPresetSave (options);
    checkKitSave (processor, options);
    checkGrooveMidiExport (options);

    if (! runAssistantOptions (processor, options))
    {
        // No audio and no saves after an error line, but its picture, so the error can be seen.
        saveScreenshot (processor, options);
        return 1;
    }
    applyHistoryOptions (processor, options);

    if (midi)
        renderAndSave (processor, options, *midi);
    else
    {
        saveStateOptions (processor, options);
        savePresetOptions (processor, options);
        saveKitOptions (processor, options);
        exportGrooveMidiOption (processor, options, options.tempo.value_or (120.0));
    }

    saveScreenshot (processor, options);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return run (args);
    }
    catch (const RenderError& e)
    {
        std::fprintf (stderr, "velmora-render: %s\n", e.what());
        return 2;
    }
}
