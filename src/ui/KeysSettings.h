#pragma once

#include "ui/AutomationControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VelmoraProcessor;

namespace ui
{
/** The "Keys" card under the settings card: the MPE switch with its three depths, and the tuning
    (its name, "Load tuning...", "Reset to standard" and what went wrong with the last file). It
    covers its whole card, so a click on it never reaches the scrim that closes the overlay. */
class KeysSettings : public juce::Component
{
public:
    explicit KeysSettings (VelmoraProcessor&);

    /** Reads the switch and the tuning's name again (the host may have restored a state). */
    void refresh();

    /** Applies the chosen files: one .scl, optionally one .kbm. */
    void loadTuningFiles (const juce::Array<juce::File>& files);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::ToggleButton mpeButton{ "MPE" };
    std::array<automation::Slider, 3> depthSliders;
    juce::TextButton loadButton{ "Load tuning..." }, resetButton{ "Reset to standard" };
    juce::Label tuningLabel, statusLabel;

    static constexpr int preferredHeight = 156;

private:
    void chooseTuning();

    VelmoraProcessor& processor;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 3> attachments;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace ui
