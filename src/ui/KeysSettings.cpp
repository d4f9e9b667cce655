/*
 * Builds the Keys settings card: an MPE switch, three depth bars bound to the expression
 * parameters, and the tuning controls. The MPE switch writes the processor's mpeEnabled flag
 * directly, and refresh reads it back together with the tuning name. Loading a tuning runs
 * chooseTuning, then an asynchronous file chooser, then loadTuningFiles. That method sorts the
 * chosen files into a scale and a mapping, reads each one and passes the texts to
 * processor.setTuning. Each failure along the way writes its reason to statusLabel and returns
 * before the tuning is touched.
 */
#include "ui/KeysSettings.h"

#include "core/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "ui/Theme.h"

namespace ui
{
namespace
{
// Indexed in step with depthSliders and the expression parameter IDs: caption i belongs to slider
// i and to parameter i.
const char* const depthCaptions[] = { "Pressure > Level", "Pressure > Cutoff", "Slide > Cutoff" };
} // namespace

KeysSettings::KeysSettings (VelmoraProcessor& p) : processor (p)
{
    mpeButton.setTooltip ("Play an MPE controller: channel 1 is the master channel, each note has "
                          "its own channel with its own bend, pressure and slide");
    // The switch has no attachment; its click stores the toggle state in the processor's flag, and
    // refresh copies the flag back onto the button.
    mpeButton.onClick = [this] { processor.mpeEnabled = mpeButton.getToggleState(); };
    addAndMakeVisible (mpeButton);

    const auto& ids = params::expressionParameterIds();
    for (size_t i = 0; i < depthSliders.size(); ++i)
    {
        auto& s = depthSliders[i];
        // Bars like the drum page's swing: the fill shows the depth, the text its value.
        s.setSliderStyle (juce::Slider::LinearBar);
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 98, 20);
        s.setColour (juce::Slider::trackColourId, theme::accent.withAlpha ((juce::uint8) 0x99));
        s.setColour (juce::Slider::backgroundColourId, theme::track);
        s.setColour (juce::Slider::textBoxTextColourId, theme::text);
        s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        s.setWantsKeyboardFocus (false);
        s.setTitle (juce::String ("MPE ") + depthCaptions[i]);
        // When the ID is unknown, the slider is still shown but has no attachment and no
        // parameter.
        if (auto* param = processor.parameters.getParameter (ids[(int) i]))
        {
            attachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                processor.parameters, ids[(int) i], s);
            s.param = param;
        }
        addAndMakeVisible (s);
    }

    tuningLabel.setFont (theme::font (13.0f, false));
    tuningLabel.setColour (juce::Label::textColourId, theme::text);
    statusLabel.setFont (theme::font (12.0f, false));
    statusLabel.setColour (juce::Label::textColourId, theme::textDim);
    statusLabel.setJustificationType (juce::Justification::topLeft);
    loadButton.onClick = [this] { chooseTuning(); };
    resetButton.onClick = [this]
    {
        processor.resetTuning();
        // Clears any message left from an earlier load, since the reset replaces whatever that
        // load did.
        statusLabel.setText ({}, juce::dontSendNotification);
        refresh();
    };
    for (auto* c :
         std::initializer_list<juce::Component*>{ &tuningLabel, &statusLabel, &loadButton, &resetButton })
        addAndMakeVisible (c);
    refresh();
}

void KeysSettings::refresh()
{
    mpeButton.setToggleState (processor.mpeEnabled.load(), juce::dontSendNotification);
    tuningLabel.setText ("Tuning: " + processor.getTuningName(), juce::dontSendNotification);
    // Reset is enabled only while the processor holds a non-empty scale text.
    resetButton.setEnabled (processor.getTuningTexts().scale.isNotEmpty());
}

void KeysSettings::chooseTuning()
{
    // The chooser is kept in a member because launchAsync needs the FileChooser to stay alive
    // until its callback runs.
    chooser = std::make_unique<juce::FileChooser> ("Choose a Scala scale (.scl) and optionally a keyboard "
                                                   "mapping (.kbm)",
                                                   juce::File(), "*.scl;*.kbm");
    const auto modes = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::canSelectMultipleItems;
    chooser->launchAsync (
        modes,
        [safe = juce::Component::SafePointer<KeysSettings> (this)] (const juce::FileChooser& fc)
        {
            // The SafePointer turns the callback into a no-op if the card was deleted while the
            // dialog was open. A cancelled dialog returns no results and changes nothing.
            if (safe != nullptr && ! fc.getResults().isEmpty())
                safe->loadTuningFiles (fc.getResults());
        });
}

void KeysSettings::loadTuningFiles (const juce::Array<juce::File>& files)
{
    juce::File scale, map;
    // Every file that is not .kbm counts as the scale, and a later file of the same kind replaces
    // an earlier one. For example, picking a.scl, b.scl and m.kbm keeps b.scl and m.kbm.
    for (const auto& f : files)
        (f.hasFileExtension ("kbm") ? map : scale) = f;

    // The fail lambda returns void, so "return fail(...)" reports the reason and leaves the method
    // in one statement.
    const auto fail = [this] (const juce::String& why)
    { statusLabel.setText (why + " The tuning is unchanged.", juce::dontSendNotification); };

    // A mapping chosen without a scale ends up here, because only the scale slot is checked.
    if (scale == juce::File())
        return fail ("Choose a .scl scale, and with it a .kbm mapping if you have one.");

    const auto scaleText = tuning::readTuningFile (scale);
    // A read that has no value carries its reason in error, and that reason is shown as it is.
    if (! scaleText.value)
        return fail (scaleText.error);
    juce::String mapText;
    if (map != juce::File())
    {
        const auto read = tuning::readTuningFile (map);
        if (! read.value)
            return fail (read.error);
        // Without a .kbm, mapText stays empty and is passed to setTuning that way.
        mapText = *read.value;
    }

    // setTuning reports success with an empty string; any other text is the reason the tuning was
    // refused.
    if (const auto error = processor.setTuning (*scaleText.value, mapText); error.isNotEmpty())
        return fail (error);

    // For example, "Loaded a.scl with m.kbm", or just "Loaded a.scl" when no mapping was chosen.
    statusLabel.setText ("Loaded " + scale.getFileName() +
                             (map != juce::File() ? " with " + map.getFileName() : ""),
                         juce::dontSendNotification);
    refresh();
}

void KeysSettings::paint (juce::Graphics& g)
{
    // A card of its own, in the look of the one above it.
    theme::paintSettingsCard (g, getLocalBounds(), "Keys");

    g.setColour (theme::textDim);
    g.setFont (theme::font (11.0f, false));
    // Each caption sits in a 14 px strip 16 px above its slider, which is the space left between
    // the MPE row and the card title.
    for (size_t i = 0; i < depthSliders.size(); ++i)
        g.drawText (depthCaptions[i], depthSliders[i].getBounds().translated (0, -16).withHeight (14),
                    juce::Justification::centredLeft);
}

void KeysSettings::resized()
{
    mpeButton.setBounds (24, 46, 70, 22);
    // The sliders are 98 px wide at a 106 px pitch, so they start at x = 104, 210 and 316.
    for (size_t i = 0; i < depthSliders.size(); ++i)
        depthSliders[i].setBounds (104 + (int) i * 106, 48, 98, 20);
    tuningLabel.setBounds (24, 82, 170, 26);
    loadButton.setBounds (198, 82, 100, 26);
    // The width works out to 304 + (width - 328) = width - 24, so the button ends 24 px from the
    // right edge, matching the 24 px left margin.
    resetButton.setBounds (304, 82, getWidth() - 328, 26);
    statusLabel.setBounds (24, 114, getWidth() - 48, 34);
}
} // namespace ui
