#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzz
{
namespace
{
char scratchPath[4096] = {};

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all (scratchPath, ignored);
}

/** JUCE and the user folder, set up once and never torn down: the fuzzer ends the process with
    exit(), and shutting JUCE down from a static destructor would run after JUCE's own statics are
    gone. Only the scratch folder is removed at exit. */
struct Environment
{
    Environment()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("velmora-fuzz", "", false);
        folder.createDirectory();
        folder.getFullPathName().copyToUTF8 (scratchPath, sizeof (scratchPath));
        std::atexit (removeScratch);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        folder.getChildFile ("config").createDirectory();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder;
};

Environment& environment()
{
    static auto* e = new Environment();
    return *e;
}
} // namespace

VelmoraProcessor& processor()
{
    environment();
    static auto* instance = []
    {
        auto* p = new VelmoraProcessor(); // like the environment, never destroyed
        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
        return p;
    }();
    return *instance;
}

juce::File scratch()
{
    return environment().folder;
}

juce::File writeInput (const juce::String& name, const std::uint8_t* data, size_t size)
{
    const auto file = scratch().getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}

void renderBlock (VelmoraProcessor& p, juce::MidiBuffer& midi, int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    p.processBlock (buffer, midi);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                std::abort(); // the output must stay finite whatever came in
}
} // namespace fuzz
