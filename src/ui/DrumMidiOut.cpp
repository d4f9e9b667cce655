// The drum page's way out for the groove: the "Drag MIDI" handle, "Export MIDI..." and the line
// that says how an export went.
#include "drums/GrooveMidi.h"
#include "drums/GrooveMidiFiles.h"
#include "plugin/PluginProcessor.h"
#include "ui/DrumPage.h"
#include "ui/Theme.h"

namespace
{
constexpr int messageTicks = 5 * 30; // five seconds of the page's 30 Hz timer
} // namespace

juce::MemoryBlock DrumPage::createGrooveMidi() const
{
    // Read from the atomic parameter; 0 swing is used if no "drumSwing" parameter exists.
    const auto* swing = processor.parameters.getRawParameterValue ("drumSwing");
    groovemidi::WriteOptions options;
    options.bpm = processor.getGrooveTempo();
    // The "Straight steps" menu toggle turns swing off in the written file only.
    options.writeSwing = ! straightMidi;
    return groovemidi::write (groovemidi::capture (drums, swing != nullptr ? swing->load() : 0.0f), options);
}

juce::File DrumPage::writeDragMidi()
{
    // A write error is shown on the page; the returned file is then passed on as is, and the drag
    // code starts a drag only for a non-empty File.
    const auto result = groovemidi::writeDragFile (createGrooveMidi(), midiFileName);
    if (result.error.isNotEmpty())
        showMidiMessage ("Could not make the MIDI file to drag: " + result.error, true);
    return result.file;
}

bool DrumPage::exportMidiTo (const juce::File& target)
{
    // A name without ".mid" gets it added (never in place of another extension); the chooser only
    // asked about replacing the name as typed, so a file already there under the longer name stays.
    const auto file =
        target.hasFileExtension ("mid;midi") ? target : target.getSiblingFile (target.getFileName() + ".mid");
    // Refuses only when ".mid" was added and a file already has the longer name. Example: "beat"
    // becomes "beat.mid" and is refused if that exists, while "beat.wav" becomes "beat.wav.mid".
    if (file != target && file.exists())
    {
        showMidiMessage ("Could not export the MIDI file: \"" + file.getFileName() +
                             "\" already exists - choose it to replace it",
                         true);
        return false;
    }
    // writeFile reports failure as a non-empty error text.
    if (const auto error = groovemidi::writeFile (createGrooveMidi(), file); error.isNotEmpty())
    {
        showMidiMessage ("Could not export the MIDI file: " + error, true);
        return false;
    }
    // Only a successful export moves the chooser's starting folder.
    lastExportFolder = file.getParentDirectory();
    showMidiMessage ("Exported " + file.getFileName(), false);
    return true;
}

void DrumPage::chooseMidiExport()
{
    // The last folder used, else home: a documents folder may not exist (most Linux setups).
    auto folder = lastExportFolder.isDirectory()
                      ? lastExportFolder
                      : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Held in a member so the asynchronous dialog outlives this call; a new export replaces the
    // previous chooser.
    fileChooser = std::make_unique<juce::FileChooser> ("Export the groove as MIDI",
                                                       folder.getChildFile (midiFileName), "*.mid;*.midi");
    // The page may be deleted while the dialog is open, so the callback goes through a
    // SafePointer.
    juce::Component::SafePointer<DrumPage> safeThis (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode |
                                  juce::FileBrowserComponent::canSelectFiles |
                                  juce::FileBrowserComponent::warnAboutOverwriting,
                              [safeThis] (const juce::FileChooser& chooser)
                              {
                                  const auto file = chooser.getResult();
                                  // A cancelled dialog yields an empty File, which exports
                                  // nothing.
                                  if (safeThis != nullptr && file != juce::File())
                                      safeThis->exportMidiTo (file);
                              });
}

juce::PopupMenu DrumPage::createMidiMenu()
{
    juce::PopupMenu menu;
    // The menu is shown asynchronously, so the item callbacks check that the page still exists.
    juce::Component::SafePointer<DrumPage> page (this);
    menu.addItem ("Export MIDI...",
                  [page]
                  {
                      if (page != nullptr)
                          page->chooseMidiExport();
                  });
    // The tick shows the current setting; toggling it affects the next file written.
    menu.addItem ("Straight steps (no swing)", true, straightMidi,
                  [page]
                  {
                      if (page != nullptr)
                          page->straightMidi = ! page->straightMidi;
                  });
    return menu;
}

void DrumPage::showMidiMessage (const juce::String& text, bool isError)
{
    midiMessage = text;
    midiMessageIsError = isError;
    // Restarts the countdown for showing the line, and repaints only the sequencer card where the
    // line is drawn.
    midiMessageTicks = messageTicks;
    repaint (seqCard);
}

//==============================================================================
void DrumPage::MidiHandle::mouseDown (const juce::MouseEvent& event)
{
    dragged = false;
    // A popup-menu click opens the menu at once, and the flag stops the drag and mouseUp handling
    // for this press.
    menuClick = event.mods.isPopupMenu();
    if (menuClick)
        owner.createMidiMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}

void DrumPage::MidiHandle::mouseDrag (const juce::MouseEvent& event)
{
    // A drag starts only after 5 pixels of movement, and once per press.
    if (dragged || menuClick || event.getDistanceFromDragStart() < 5)
        return;
    dragged = true;

    // A fresh file is written on each drag so it holds the current groove; false: the file is
    // offered for copying, not moving.
    const auto file = owner.writeDragMidi();
    if (file != juce::File())
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
}

void DrumPage::MidiHandle::mouseUp (const juce::MouseEvent& event)
{
    // A plain click that is released inside the handle opens the same menu as a right click.
    if (! dragged && ! menuClick && contains (event.getPosition()))
        owner.createMidiMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
    dragged = menuClick = false;
}

void DrumPage::MidiHandle::paint (juce::Graphics& g)
{
    // Inset half a pixel so the 1 pixel outline falls on whole pixels; the corner radius of half
    // the height makes a pill.
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    const bool over = isMouseOver (true);
    g.setColour (over ? theme::accent.withAlpha ((juce::uint8) 0x40) : theme::track);
    g.fillRoundedRectangle (r, r.getHeight() * 0.5f);
    g.setColour (theme::accent.withAlpha (over ? 1.0f : 0.7f));
    g.drawRoundedRectangle (r, r.getHeight() * 0.5f, 1.0f);

    // A grip of six dots: something to take hold of.
    g.setColour (theme::text.withAlpha (0.8f));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            g.fillEllipse (8.0f + 4.0f * (float) column, r.getCentreY() - 5.5f + 4.5f * (float) row, 2.2f,
                           2.2f);

    g.setColour (theme::text);
    g.setFont (theme::font (11.0f, true));
    // The text area skips the 16 pixel grip, stays on one line and may shrink to 90% width.
    g.drawFittedText ("Drag MIDI", getLocalBounds().withTrimmedLeft (16).withTrimmedRight (4),
                      juce::Justification::centred, 1, 0.9f);
}
