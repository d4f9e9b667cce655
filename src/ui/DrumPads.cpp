/*
 * Draws and handles one drum pad on the drum page. A left click plays the pad, with a velocity set
 * by how high on the pad the click lands. A popup-menu click opens a menu that loads a sample or
 * brings back the kit sound. The paint shows several things, all read from the owning DrumPage and
 * the drum machine: the hit flash the page's timer decays, the selection or drop-target outline,
 * the sample's peak bars, a USER badge, mute and solo shading, and the pad's name and note.
 */
#include "drums/DrumMachine.h"
#include "ui/DrumPage.h"
#include "ui/Theme.h"

DrumPage::Pad::Pad (DrumPage& page, int padIndex) : owner (page), index (padIndex)
{
    // Pads never take keyboard focus, so key presses keep going to whatever already handles them.
    setWantsKeyboardFocus (false);
    setTitle ("Pad " + juce::String (padIndex + 1));
}

void DrumPage::Pad::mouseDown (const juce::MouseEvent& event)
{
    // The pad is selected before either branch, so the menu actions and the editor card both act
    // on this pad.
    owner.selectPad (index);

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Load sample...");
        menu.addItem (2, "Use kit sound");
        // The menu answers later. The SafePointer and the copied index let the callback check
        // whether the page still exists, without touching this Pad.
        juce::Component::SafePointer<DrumPage> page (&owner);
        const int pad = index;
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                            [page, pad] (int result)
                            {
                                if (page == nullptr)
                                    return;
                                if (result == 1)
                                    page->loadIntoPad (pad);
                                else if (result == 2)
                                    page->useKitSound (pad);
                            });
        return;
    }

    // jmax keeps the division below defined for a pad of zero height.
    const float height = (float) juce::jmax (1, getHeight());
    // Velocity falls from 1.0 at the top edge to 0.5 at the bottom. With a height of 79, y = 0
    // gives 1.0 and y = 79 gives 0.5, and jlimit keeps the result within 0.05..1.
    owner.audition (index, juce::jlimit (0.05f, 1.0f, 1.0f - 0.5f * (float) event.y / height));
}

void DrumPage::Pad::paint (juce::Graphics& g)
{
    // The card is inset 1 pixel on every side, and both sizes are floored at 0 so tiny bounds draw
    // nothing rather than a negative rectangle.
    const float w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);
    const juce::Rectangle<float> r (1.0f, 1.0f, w, h);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1d222d), r.getY(),
                                                       juce::Colour (0xff151922), r.getBottom()));
    g.fillRoundedRectangle (r, 10.0f);

    const auto diagonal = [&r] {
        return juce::ColourGradient (theme::accent, r.getBottomLeft(), theme::accent2, r.getTopRight(),
                                     false);
    };

    // The flash fades with its value: 0.7 opacity right after a hit, and none once the timer has
    // decayed it to 0.
    if (flash > 0.0f)
    {
        g.setGradientFill (diagonal());
        g.setOpacity (0.7f * flash);
        g.fillRoundedRectangle (r, 10.0f);
        // Opacity is reset so that later fills draw at full strength.
        g.setOpacity (1.0f);
    }

    // A drag hovering over this pad outranks the selection and gets the thicker 3-pixel outline.
    const bool dropTarget = owner.dropTargetPad == index;
    if (dropTarget || owner.selectedPad == index)
    {
        g.setGradientFill (diagonal());
        g.drawRoundedRectangle ({ 2.0f, 2.0f, w - 2.0f, h - 2.0f }, 9.0f, dropTarget ? 3.0f : 2.0f);
    }
    else
    {
        g.setColour (theme::cardEdge);
        g.drawRoundedRectangle (r, 10.0f, 1.0f);
    }

    const auto sample = owner.drums.getPadSample (index);
    const float waveWidth = juce::jmax (0.0f, w - 20.0f);
    // The peak bars fill a band in the lower 45% of the pad, 8 pixels short of the bottom, with
    // each bar centred on the band's middle.
    if (sample != nullptr && ! sample->peaks.empty())
    {
        const float band = juce::jmax (0.45f * h - 8.0f, 0.0f);
        const float centre = (1.0f + h - 0.45f * h) + band / 2.0f;
        const float n = (float) sample->peaks.size();
        g.setColour (theme::accent2.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f + 0.5f * flash)));
        for (size_t k = 0; k < sample->peaks.size(); ++k)
        {
            const float barHeight = juce::jmax (sample->peaks[k] * band, 1.0f);
            // Each peak gets waveWidth / n pixels, less a 1-pixel gap and at least 1 wide. For
            // example, 158 pixels over 64 peaks gives bars about 1.47 wide at a 2.47 step.
            g.fillRect (11.0f + (float) k * waveWidth / n, centre - barHeight / 2.0f,
                        juce::jmax (waveWidth / n - 1.0f, 1.0f), barHeight);
        }
    }

    const float inner = juce::jmax (h - 16.0f, 0.0f);
    const juce::Rectangle<float> badge (11.0f, 9.0f, waveWidth, juce::jmin (inner, 14.0f));
    // USER appears only for samples loaded from a file; built-in kit sounds carry an empty file.
    if (sample != nullptr && sample->file.isNotEmpty())
    {
        g.setColour (theme::accent.withAlpha ((juce::uint8) 0xe6));
        g.setFont (theme::font (9.5f, true));
        g.drawText ("USER", badge, juce::Justification::centredRight);
    }

    // lastMuteMask starts at -1, before the first read, and -1 has every bit set; the >= 0 test
    // keeps that from showing every pad muted.
    const bool muted = (owner.lastMuteMask & (1 << index)) != 0 && owner.lastMuteMask >= 0;
    const bool soloed = (owner.lastSoloMask & (1 << index)) != 0;
    // While any pad is soloed, every pad that is not soloed is dimmed as well as the muted ones.
    if (muted || (owner.lastSoloMask != 0 && ! soloed))
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
        g.fillRoundedRectangle (r, 10.0f);
    }
    if (muted || soloed)
    {
        g.setColour (muted ? theme::danger : theme::accent2);
        g.setFont (theme::font (10.0f, true));
        g.drawText (muted ? "MUTED" : "SOLO", badge, juce::Justification::centredRight);
    }

    // Starting from 1.0 and multiplied by 0.8 each tick, the flash stays above 0.5 for four ticks,
    // so the name shows white for those.
    g.setColour (flash > 0.5f ? juce::Colours::white : theme::text);
    g.setFont (theme::font (13.0f, true));
    g.drawText (owner.drums.getPadName (index),
                juce::Rectangle<float> (11.0f, 9.0f, waveWidth, juce::jmin (inner, 18.0f)),
                juce::Justification::centredLeft, true);

    g.setColour (theme::textDim);
    g.setFont (theme::font (10.0f, false));
    // Pad 1 is MIDI note 36, written with middle C as octave 3.
    g.drawText (juce::String (index + 1) + "  " +
                    juce::MidiMessage::getMidiNoteName (index + 36, true, true, 3),
                juce::Rectangle<float> (11.0f, 27.0f, waveWidth, juce::jlimit (0.0f, 14.0f, inner - 18.0f)),
                juce::Justification::centredLeft, true);
}
