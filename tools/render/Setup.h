#pragma once

#include "RenderOptions.h"

class DrumMachine;
class VelmoraProcessor;

// Each step throws RenderError with a clear message when its input is bad.

/** --set ID=VALUE: plain units, choice names, on/off for switches. */
void applyParameterSets (VelmoraProcessor&, const RenderOptions&);

/** --state FILE before everything else; --save-state FILE after rendering. */
void applyStateOptions (VelmoraProcessor&, const RenderOptions&);
void saveStateOptions (VelmoraProcessor&, const RenderOptions&);

/** --preset; --list-presets; --save-preset with --category (checked before rendering). */
void applyPresetOptions (VelmoraProcessor&, const RenderOptions&);
void listPresets (VelmoraProcessor&);
/** --list-presets --tags: every preset, factory then yours, with its measured tags. */
void listPresetsWithTags (VelmoraProcessor&);
/** --find QUERY: the matching presets with their tags, best first; the exit status (1: none). */
int findPresets (VelmoraProcessor&, const juce::String& query);
void checkPresetSave (const RenderOptions&);
void savePresetOptions (VelmoraProcessor&, const RenderOptions&);

/** --kit and --load-kit (whole kits), then --groove, --sample, --drum-mode, --solo, --drums-play;
    --save-kit after rendering (checked before). */
void applyKitOptions (VelmoraProcessor&, const RenderOptions&);
void applyDrumOptions (VelmoraProcessor&, const RenderOptions&);
void checkKitSave (VelmoraProcessor&, const RenderOptions&);

/** --groove-midi: a drum MIDI file quantised onto the pattern (instead of --groove), with the
    swing a file written by --export-groove-midi names. */
void applyGrooveMidi (VelmoraProcessor&, const juce::File& file);
/** Refuses an --export-groove-midi target before anything is rendered or saved. */
void checkGrooveMidiExport (const RenderOptions&);

/** --export-groove-midi (with --export-straight): the pattern as a Standard MIDI File at `bpm`. */
void exportGrooveMidiOption (VelmoraProcessor&, const RenderOptions&, double bpm);

/** --mpe, --midi-learn, then --tuning with --keyboard-map. */
void applyPlayingOptions (VelmoraProcessor&, const RenderOptions&);

/** Replaces the drum pattern with a groove in text form (UTF-8, see --help); `file` names it in
    messages. */
void applyGrooveText (DrumMachine&, const juce::MemoryBlock& text, const juce::File& file);
void saveKitOptions (VelmoraProcessor&, const RenderOptions&);

/** --store-api-key reads a key from standard input into the owner-only settings file. */
void storeApiKeyOption (VelmoraProcessor&, const RenderOptions&);

/** --ask lines, each sent and answered in turn, chat lines printed as "role: text"; then the
    glides and requested saves run out. False when an exchange ended in an error line. */
bool runAssistantOptions (VelmoraProcessor&, const RenderOptions&);
/** --undo and --redo, in order, after the setup and the chat; a move with nothing to undo or
    redo is an error. */
void applyHistoryOptions (VelmoraProcessor&, const RenderOptions&);

/** --screenshot FILE.png with --page and --scale: paints the editor offscreen into a PNG. */
void saveScreenshot (VelmoraProcessor&, const RenderOptions&);
