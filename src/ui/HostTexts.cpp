/*
 * Picks the wording of each host-related text at the moment it is asked for: FL Studio users get
 * FL's own menus and names, and every other case gets text that names no host. Every text function
 * goes through isFlStudio(), which first honours a test override kept in an atomic and otherwise
 * asks JUCE's PluginHostType. Nothing is cached, so a change made through setFlStudioForTesting
 * shows in the very next text requested.
 */
#include "ui/HostTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace hosttexts
{
namespace
{
// The value is atomic, so a test setting it and UI code reading it do not race on a plain int.
std::atomic<int> forced{ -1 }; // -1: ask the framework, 0: another host, 1: FL Studio
} // namespace

bool isFlStudio()
{
    // Loaded once so that the test and the choice below see the same value.
    const int f = forced.load();
    return f >= 0 ? f == 1 : juce::PluginHostType().isFruityLoops();
}

void setFlStudioForTesting (std::optional<bool> flStudio)
{
    // Maps the optional to the three states: no value gives -1, true gives 1 and false gives 0.
    forced = flStudio ? (*flStudio ? 1 : 0) : -1;
}

juce::String selectForAutomation()
{
    return isFlStudio() ? "Select for FL automation (Last tweaked)" : "Select for automation (last touched)";
}

juce::String helpTitle (const juce::String& parameterName)
{
    // For a parameter named Cutoff this gives Automate "Cutoff" in FL Studio inside FL, and
    // Automate "Cutoff" everywhere else.
    return "Automate \"" + parameterName + "\"" + (isFlStudio() ? " in FL Studio" : "");
}

juce::String helpMessage()
{
    // Both branches join their lines with newlines; the empty entry becomes a blank line that sets
    // the tip apart from the steps.
    if (isFlStudio())
        return juce::StringArray (
                   { "1. Right-click the knob and choose \"Select for FL automation\" (or just move the "
                     "knob).",
                     "2. In FL Studio's top menu choose Tools > Last tweaked > Create automation clip.",
                     "3. A clip appears in the Playlist. Draw the curve to drive the knob up and down; "
                     "the knob follows the clip while the song plays.",
                     "",
                     "Tip: Tools > Last tweaked > Link to controller connects a knob on your MIDI "
                     "keyboard." })
            .joinIntoString ("\n");

    return juce::StringArray (
               { "1. Arm automation recording in your host (its track's automation mode set to write, "
                 "touch or latch), play, and move the knob: the host records the moves.",
                 "2. Or draw the curve yourself: open the track's automation lane and choose this "
                 "parameter, or use the host's \"last touched parameter\" feature after moving the "
                 "knob (right-click it and choose \"Select for automation\").",
                 "",
                 "Tip: to move the knob from your MIDI controller, choose \"Learn MIDI CC\" in this menu "
                 "and turn a knob on the controller." })
        .joinIntoString ("\n");
}

juce::String syncButton()
{
    return isFlStudio() ? "Sync FL" : "Sync";
}

juce::String syncTooltip()
{
    return isFlStudio() ? "Play the groove in time with FL Studio's transport"
                        : "Play the groove in time with the host's transport";
}

juce::String previewTooltip()
{
    return isFlStudio() ? "Play the groove while FL Studio is stopped"
                        : "Play the groove while the host is stopped";
}

juce::String keyModeTooltip()
{
    // The host-neutral tail is shared, and only the opening phrase depends on the host, so the two
    // versions cannot drift apart in the mode descriptions.
    const juce::String rest = " plays. Synth: the synth only. Split: C1-D#2 play the pads, higher notes the "
                              "synth. Drums: every note goes to the pads.";
    return (isFlStudio() ? "What your keyboard / FL's piano roll"
                         : "What your keyboard or the host's piano roll") +
           rest;
}
} // namespace hosttexts
