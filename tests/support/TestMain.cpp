// Test entry point: JUCE's message manager for the framework classes, and a private per-user
// folder so that no test ever reads or writes the real one.
#include "support/TestFiles.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto userRoot = createUniqueTempFolder ("velmora-tests-config");
    if (! userRoot.isDirectory())
        return 1;
    setenv ("XDG_CONFIG_HOME", userRoot.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    userRoot.deleteRecursively();
    return result;
}
