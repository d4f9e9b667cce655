// The drum page's mixer: a strip per pad with level, pan, mute, solo and a level meter.
#include "drums/DrumMachine.h"
#include "ui/DrumPage.h"
#include "ui/Theme.h"

namespace
{
constexpr int nameBand = 24; // two lines: long pad names wrap instead of running into the next strip
constexpr int meterWidth = 4;
constexpr float meterFloorDb = -48.0f, meterTopDb = 6.0f;
constexpr float meterFall = 0.891f; // -1 dB a tick: about 30 dB a second at 30 Hz
} // namespace

void DrumPage::Mixer::resized()
{
    // The width is split into 16 equal columns, one strip each. Example: 640 wide gives columns of
    // 40, buttons 32 wide (mute 16, solo 16).
    const float column = (float) getWidth() / 16.0f;
    const int b = juce::roundToInt (column);
    const int h = getHeight();
    // m is the height between the name band and the 20 pixel button row, less 2. Example: 200 high
    // gives m = 154, a pan knob at y 146 and a fader 122 tall.
    const int m = juce::jmax (0, h - nameBand - 20 - 2);

    for (int i = 0; i < numPads; ++i)
    {
        auto& strip = strips[(size_t) i];
        // Each x is rounded from the exact column position, so rounding error does not build up
        // across strips.
        const int x = juce::roundToInt ((float) i * column);
        const int buttons = juce::jmax (b - 8, 0);
        strip.mute.setBounds (x + 4, h - 20, buttons / 2, 20);
        strip.solo.setBounds (x + 4 + buttons / 2, h - 20, buttons - buttons / 2, 20);
        strip.pan.setBounds (x + 2, nameBand + m - 32, juce::jmax (b - 4, 0), 32);
        // The fader is narrowed by the meter width so the meter, painted at its right edge, fits
        // in the strip.
        strip.level.setBounds (x + 2, nameBand, juce::jmax (b - 4 - meterWidth, 0), juce::jmax (0, m - 32));
    }
}

float DrumPage::Mixer::meterShare (float peak)
{
    // The negated test also rejects NaN and negative values, not just zero.
    if (! (peak > 0.0f))
        return 0.0f;
    const auto db = juce::Decibels::gainToDecibels (peak, meterFloorDb);
    // Maps -48 dB to 0 and +6 dB to 1. Example: 0 dB gives 48 / 54, about 0.89.
    return juce::jlimit (0.0f, 1.0f, (db - meterFloorDb) / (meterTopDb - meterFloorDb));
}

void DrumPage::Mixer::updateMeters()
{
    bool moved = false;
    for (int i = 0; i < numPads; ++i)
    {
        auto& shown = meters[(size_t) i];
        const auto peak = owner.drums.takePeak (i);
        // The meter holds the larger of the new peak and the decayed shown value. Example: 1.0
        // with no new peak falls to 0.891, about -1 dB.
        auto next = std::max (peak, shown * meterFall);
        // Below the floor the value snaps to 0, so the decay stops instead of shrinking forever.
        if (meterShare (next) <= 0.0f)
            next = 0.0f;
        // Repaints only when a drawn share changes and the mixer is on screen.
        moved = moved || meterShare (next) != meterShare (shown);
        shown = next;
    }
    if (moved && isShowing())
        repaint();
}

void DrumPage::Mixer::setSolo (int pad, bool on)
{
    if (pad < 0 || pad >= numPads)
        return;
    // One bit per pad in an atomic mask; fetch_or and fetch_and change that bit without disturbing
    // the others.
    const int bit = 1 << pad;
    if (on)
        owner.drums.soloMask.fetch_or (bit);
    else
        owner.drums.soloMask.fetch_and (~bit);
    // No notification, so setting the button does not trigger its own click handling again.
    strips[(size_t) pad].solo.setToggleState (on, juce::dontSendNotification);
    owner.showSolos();
}

void DrumPage::Mixer::mouseDown (const juce::MouseEvent& event)
{
    // Only clicks in the name band (y 0 to 23) select a pad; the controls below handle their own.
    if (event.y > nameBand - 1)
        return;
    // The column is found from x. Example: 640 wide at x 100 gives 1600 / 640 = 2; the result is
    // clamped to a valid pad.
    const int pad = juce::jlimit (0, numPads - 1, 16 * event.x / juce::jmax (1, getWidth()));
    owner.selectPad (pad);
    owner.audition (pad, 0.9f);
    repaint();
}

void DrumPage::Mixer::paint (juce::Graphics& g)
{
    const float column = (float) getWidth() / 16.0f;
    for (int i = 0; i < numPads; ++i)
    {
        const bool selected = i == owner.selectedPad;
        const juce::Rectangle<float> strip ((float) i * column + 1.0f, 0.0f, column - 2.0f,
                                            (float) getHeight());
        g.setColour (selected ? theme::accent.withAlpha ((juce::uint8) 0x24) : juce::Colour (0xff1b202b));
        g.fillRoundedRectangle (strip, 5.0f);

        g.setColour (selected ? theme::text : theme::textDim);
        g.setFont (theme::font (9.5f, selected));
        // Names may wrap to two lines and shrink to 75% width to stay inside their strip.
        g.drawFittedText (owner.drums.getPadName (i),
                          strip.withHeight ((float) nameBand).reduced (2.0f, 1.0f).toNearestInt(),
                          juce::Justification::centred, 2, 0.75f);

        // The meter beside the fader: its track, then the level, red above 0 dB.
        const auto fader = strips[(size_t) i].level.getBounds().toFloat();
        // The track runs beside the fader, from 6 below its top to 22 above its bottom, and is 3
        // pixels wide.
        const juce::Rectangle<float> track (fader.getRight(), fader.getY() + 6.0f, (float) meterWidth - 1.0f,
                                            juce::jmax (0.0f, fader.getHeight() - 28.0f));
        g.setColour (theme::track);
        g.fillRoundedRectangle (track, 1.5f);
        if (const auto share = meterShare (meters[(size_t) i]); share > 0.0f)
        {
            // The lit part rises from the bottom of the track in proportion to the share.
            const auto lit = track.withTrimmedTop (track.getHeight() * (1.0f - share));
            // The 0 dB line lies 6 / 54 of the way down. Example: a 108 pixel track puts it 12
            // pixels below the top.
            const auto zeroDb = track.getY() + track.getHeight() * meterTopDb / (meterTopDb - meterFloorDb);
            g.setColour (theme::accent);
            // The accent fill covers only the lit part below the 0 dB line; any lit part above it
            // is drawn red.
            g.fillRect (lit.withTop (juce::jmax (lit.getY(), zeroDb)));
            if (lit.getY() < zeroDb)
            {
                g.setColour (theme::danger);
                g.fillRect (lit.withBottom (zeroDb));
            }
        }
    }
}
