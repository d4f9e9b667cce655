#pragma once

#include "ui/AutomationControls.h"
#include "ui/HeaderButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <utility>

class VelmoraProcessor;
class DrumMachine;

/** The drum machine's page: kit pills and user kits, the 4 x 4 pads, the selected pad's editor
    card, and the sequencer card with the step grid or the mixer. It edits the pattern, bars, the
    play switch and pad triggers directly (atomics) and everything else through parameters; a
    30 Hz timer shows what the audio side did. */
class DrumPage : public juce::Component, public juce::FileDragAndDropTarget, public juce::Timer
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    static constexpr int numPads = 16;

    /** Cells as the grid writes them: roll count in the high byte, velocity in the low byte. */
    static constexpr std::uint16_t plainHit = (1 << 8) | 100;
    static constexpr std::uint16_t newRoll = (2 << 8) | 100;

    class Pad : public juce::Component
    {
    public:
        Pad (DrumPage& page, int padIndex);
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        DrumPage& owner;
        const int index;
        float flash = 0.0f;
    };

    /** A pill-shaped toggle showing its name, drawn like the page tabs. */
    class Pill : public ui::TabButton
    {
    public:
        using ui::TabButton::TabButton;

        /** Runs instead of a click for a right-click (any popup-menu click), when set. */
        std::function<void()> onRightClick;

        void mouseDown (const juce::MouseEvent& e) override
        {
            rightClick = e.mods.isPopupMenu() && onRightClick != nullptr;
            if (rightClick)
                return onRightClick();
            ui::TabButton::mouseDown (e);
        }

        // The rest of a right-click is no click of the button.
        void mouseDrag (const juce::MouseEvent& e) override
        {
            if (! rightClick)
                ui::TabButton::mouseDrag (e);
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            if (! std::exchange (rightClick, false))
                ui::TabButton::mouseUp (e);
        }

    private:
        bool rightClick = false;
    };

    class StepGrid : public juce::Component
    {
    public:
        explicit StepGrid (DrumPage& page) : owner (page) {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** Column (0..15) and row (0..15) under a point of the grid. */
        int columnAt (int x) const;
        int rowAt (int y) const;

        /** The 1-16 step ruler above the rows, beats marked. */
        static constexpr int rulerHeight = 12;

        /** Hits from this velocity on are drawn as accents. */
        static constexpr int accentVelocity = 110;
        /** The share of a cell's height its hit fills: a quarter at velocity 0, all of it at 127. */
        static float fillShare (int velocity);
        /** "Velocity n" while an Alt-drag changes a hit's velocity, else empty. */
        juce::String velocityReadout() const;

        DrumPage& owner;
        int barPage = 0;
        bool paintValue = false;
        int dragRow = -1;
        int dragStep = 0;
        int dragStartVelocity = 0;
        bool velocityDrag = false;
        bool strokeOpen = false; // a stroke on the grid is one undo step, from press to release

    private:
        void writeCell (int row, int step, std::uint16_t value);
    };

    class Mixer : public juce::Component
    {
    public:
        struct Strip
        {
            automation::Slider level{ juce::Slider::LinearVertical, juce::Slider::TextBoxBelow };
            automation::Slider pan{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
            juce::TextButton mute{ "M" };
            juce::TextButton solo{ "S" };
            std::unique_ptr<SliderAttachment> levelAttachment, panAttachment;
            std::unique_ptr<ButtonAttachment> muteAttachment;
        };

        explicit Mixer (DrumPage& page) : owner (page) {}
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        /** Takes each pad's peak from the audio side into its meter, which falls back by about
            20 dB a second; repaints when a meter moved and the mixer is shown. */
        void updateMeters();

        /** Soloes or unsoloes a pad (solos are no undo steps, as in a desk). */
        void setSolo (int pad, bool on);

        /** A meter's height share (0..1) for a peak: -48 dB to +6 dB. */
        static float meterShare (float peak);

        DrumPage& owner;
        std::array<Strip, numPads> strips;
        std::array<float, numPads> meters{}; // shown peak levels (linear)
    };

    /** "Drag MIDI": dragging it out drops the groove as a MIDI file into the host; a click opens
        "Export MIDI..." and the straight-steps switch. */
    class MidiHandle : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit MidiHandle (DrumPage& page) : owner (page) {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        DrumPage& owner;

    private:
        bool dragged = false, menuClick = false;
    };

    class SaveKitOverlay : public juce::Component
    {
    public:
        explicit SaveKitOverlay (DrumPage& page);
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress&) override;

        /** Fills the name, shows the overlay and selects the name for typing over. */
        void open (const juce::String& name);
        void hide();
        void save();

        juce::Rectangle<int> cardBounds() const;

        DrumPage& owner;
        juce::TextEditor nameEditor;
        juce::TextButton saveButton{ "Save kit" }, cancelButton{ "Cancel" };
        juce::String warning;

    private:
        void nameChanged();
    };

    explicit DrumPage (VelmoraProcessor&);
    ~DrumPage() override;

    void selectPad (int pad);
    int getSelectedPad() const noexcept { return selectedPad; }
    void refreshKitList();
    void refreshBars();
    void loadIntoPad (int pad);

    /** Loads a file onto a pad; on refusal leaves the pad as it was and shows the reason on the
        editor card. True when loaded. */
    bool loadFileIntoPad (int pad, const juce::File& file);

    /** The built-in sound of the current kit (kit 2 while a user kit is active) back on a pad. */
    void useKitSound (int pad);

    void showView (int newView);
    void showBar (int bar);
    void openSaveKit();

    /** Plays a pad once at the start of the next audio block. */
    void audition (int pad, float velocity);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** "pad" + (pad + 1) + what: the ID of one of a pad's parameters. */
    static juce::String padParamId (int pad, const char* what);

    /** Shows the solos the drum machine holds on the mixer's S buttons and the pads. */
    void showSolos();

    /** Turns paging along with playback on or off; on shows the playing bar at once. */
    void setFollow (bool on);

    /** Sets the pattern's length. Each new bar that holds no cells starts as a copy of the last
        bar there was; bars that still hold cells from a longer pattern keep them. One undo step. */
    void setBarCount (int bars);

    /** Copies bar `bar` onto the next one (lengthening the pattern when needed, up to 8 bars) and
        shows the copy; clears bar `bar`. One undo step each. */
    void duplicateBar (int bar);
    void clearBar (int bar);

    /** What a right-click on a bar pill offers: "Duplicate bar n" and "Clear bar n". */
    juce::PopupMenu createBarMenu (int bar);

    //==============================================================================
    // The groove out as MIDI.

    /** The pattern as a Standard MIDI File at the host's tempo, with swing unless
        `straightMidi`. */
    juce::MemoryBlock createGrooveMidi() const;

    /** Writes the groove into a fresh temporary file for dragging; on failure shows why and
        returns no file. */
    juce::File writeDragMidi();

    /** Writes the groove to `target` (nothing half-written on failure) and says how it went
        below the card's header. True when written. */
    bool exportMidiTo (const juce::File& target);

    /** Asks where to save the groove, then exports it there. */
    void chooseMidiExport();

    /** What the MIDI handle's menu offers. */
    juce::PopupMenu createMidiMenu();

    /** Shows a line about the last MIDI export or drag for a few seconds. */
    void showMidiMessage (const juce::String& text, bool isError);

    static constexpr const char* midiFileName = "Velmora groove.mid";

    bool straightMidi = false; // write every step on the straight grid
    juce::String midiMessage;
    bool midiMessageIsError = false;
    int midiMessageTicks = 0;
    juce::File lastExportFolder;

    /** The pad whose bounds hold this page point, or -1. */
    int padAt (juce::Point<int> point) const;

    /** Why the last load onto the selected pad was refused; empty when it was not. */
    juce::String padMessage;
    int padMessagePad = -1;

    static const juce::Rectangle<int> padArea, editorCard, seqCard;

    VelmoraProcessor& processor;
    DrumMachine& drums;
    juce::OwnedArray<Pill> kitPills;
    juce::OwnedArray<Pad> pads;
    int selectedPad = 0;
    int dropTargetPad = -1;
    std::array<int, numPads> lastTriggerCounts{};
    juce::TextButton loadSampleButton{ "Load sample..." };
    juce::TextButton useKitSoundButton{ "Use kit sound" };
    juce::ComboBox midiModeBox;
    std::unique_ptr<ComboBoxAttachment> midiModeAttachment;
    juce::ComboBox kitBox;
    juce::TextButton saveKitButton{ "Save kit" };
    std::array<automation::Slider, 4> padKnobs;
    std::array<juce::Label, 4> padKnobLabels;
    std::array<std::unique_ptr<SliderAttachment>, 4> padKnobAttachments;
    automation::Slider drumVolumeKnob{ juce::Slider::RotaryHorizontalVerticalDrag,
                                       juce::Slider::TextBoxBelow };
    juce::Label drumVolumeLabel;
    std::unique_ptr<SliderAttachment> drumVolumeAttachment;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int lastMuteMask = -1;

    // The sequencer card.
    StepGrid stepGrid{ *this };
    Mixer mixer{ *this };
    Pill grooveTab{ "GROOVE" }, mixerTab{ "MIXER" };
    int view = 0;
    juce::OwnedArray<Pill> barPills;
    Pill followButton{ "Follow" };
    juce::ComboBox barsBox;
    automation::Slider swingSlider{ juce::Slider::LinearBar, juce::Slider::TextBoxBelow };
    std::unique_ptr<SliderAttachment> swingAttachment;
    juce::TextButton previewButton{ "Preview" };
    juce::TextButton syncButton{ "Sync" }; // "Sync FL" inside FL Studio
    std::unique_ptr<ButtonAttachment> syncAttachment;
    juce::TextButton clearButton{ "Clear" };
    MidiHandle midiHandle{ *this };
    int lastStep = -2;
    int lastSoloMask = 0;

    SaveKitOverlay saveKitOverlay{ *this };
    int lastRevision = -1;

private:
    void buildEditorCard();
    void buildSequencerCard();
    void paintEditorCard (juce::Graphics&);
    void updateDropTarget (int x, int y);
    void followRevision();
    int readMuteMask() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumPage)
};

/** Why a dropped or chosen file cannot become a pad sound, or an empty string when it may be
    tried: missing, a folder, a link loop, a FIFO or device, no audio extension, unreadable. */
juce::String sampleFileProblem (const juce::File& file);

/** Why a typed kit name is refused, or an empty string when it can be saved. */
juce::String kitNameProblem (const juce::String& name);
