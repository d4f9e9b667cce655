// Drum setup from the command line: whole kits, then the groove, pad samples, key routing and
// the play switch.
#include "FileAccess.h"
#include "Setup.h"

#include "core/PrintableText.h"
#include "plugin/PluginProcessor.h"

namespace
{
/** A groove is 16 rows of at most 128 steps; this leaves room for comments and spacing. */
constexpr size_t maxGrooveFileBytes = 1024 * 1024;

// The line number is 1-based, and the message quotes the trimmed line. Because the function is
// [[noreturn]], callers can treat the code after an error call as reached only with good input.
[[noreturn]] void grooveError (const juce::File& file, int lineNumber, const juce::String& line,
                               const juce::String& problem)
{
    throw RenderError ((file.getFileName() + " line " + juce::String (lineNumber) + ": " + problem + " in '" +
                        line.trim() + "'")
                           .toStdString());
}

// 0xffff marks a character that is no step token; "." gives 0, which is an empty cell.
std::uint16_t cellForToken (juce::juce_wchar token)
{
    switch (token)
    {
    case '.':
        return 0;
    case 'x':
        return DrumMachine::makeCell (100, 1);
    case 'X':
        return DrumMachine::makeCell (120, 1);
    case '2':
    case '3':
    case '4':
        // The digit's value is the roll count: '3' - '0' = 3 gives a cell at velocity 100 with
        // count 3.
        return DrumMachine::makeCell (100, (int) (token - '0'));
    default:
        return 0xffff; // not a step token
    }
}

} // namespace

/** Reads a groove in the assistant's text notation, one row per pad:
        1 Kick: x.......x....... | x.......x.......
    "." no hit, "x" velocity 100, "X" velocity 120, "2".."4" a roll at velocity 100; spaces and "|"
    only separate bars. Each row holds 16 to 128 steps in whole bars; the longest row sets the bars.
    Blank lines and lines starting with "#" are skipped. Replaces the whole pattern. */
void applyGrooveText (DrumMachine& drums, const juce::MemoryBlock& bytes, const juce::File& file)
{
    // The framework's strings walk off the end of malformed UTF-8, so it is refused first.
    auto* start = static_cast<const char*> (bytes.getData());
    // A UTF-8 byte order mark is skipped before the strict check. That way the three bytes neither
    // fail the check nor start the first line.
    auto size = (int) bytes.getSize();
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
    {
        start += 3;
        size -= 3;
    }
    if (! printabletext::isStrictUtf8 (start, (size_t) size))
        throw RenderError ("--groove: " + file.getFileName().toStdString() + " is not UTF-8 text");

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (start, size));

    // Zero-initialised, so pads without a row and steps past a row's end stay empty.
    std::array<std::array<std::uint16_t, DrumMachine::maxSteps>, DrumMachine::numPads> cells{};
    // Marks pads already read, so a second row for the same pad is an error.
    std::array<bool, DrumMachine::numPads> seen{};
    int bars = 0;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        const auto trimmed = line.trim();
        if (trimmed.isEmpty() || trimmed.startsWithChar ('#'))
            continue;

        const int lineNumber = i + 1;
        // The last colon is used, so a pad name that holds a colon still parses, and the steps are
        // whatever follows it.
        const auto colon = trimmed.lastIndexOfChar (':');
        if (colon < 0)
            grooveError (file, lineNumber, line, "expected '<pad> <name>: <steps>'");

        // Both "1 Kick: x..." and "1: x..." give "1" here.
        const auto padText =
            trimmed.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (":", false, false);
        // An empty string passes the digits-only test, hence the isEmpty check. Allowing at most
        // two digits keeps the value to 0-99 before the range check.
        if (! padText.containsOnly ("0123456789") || padText.isEmpty() || padText.length() > 2)
            grooveError (file, lineNumber, line, "the line must start with a pad number 1-16");
        const int pad = padText.getIntValue();
        if (pad < 1 || pad > DrumMachine::numPads)
            grooveError (file, lineNumber, line, "pad " + padText + " is outside 1-16");
        if (seen[(size_t) pad - 1])
            grooveError (file, lineNumber, line, "pad " + padText + " appears twice");
        seen[(size_t) pad - 1] = true;

        int steps = 0;
        for (const auto c : trimmed.substring (colon + 1))
        {
            if (c == ' ' || c == '\t' || c == '|')
                continue;
            const auto cell = cellForToken (c);
            if (cell == 0xffff)
                grooveError (file, lineNumber, line,
                             "unknown step '" + juce::String::charToString (c) + "' (use . x X 2 3 4)");
            // Checked before the write, so the step index stays below maxSteps.
            if (steps >= DrumMachine::maxSteps)
                grooveError (file, lineNumber, line, "more than 128 steps");
            cells[(size_t) pad - 1][(size_t) steps++] = cell;
        }

        // For example, a row of 24 steps fails because 24 % 16 = 8, while 32 steps makes 2 bars.
        if (steps == 0 || steps % DrumMachine::stepsPerBar != 0)
            grooveError (file, lineNumber, line,
                         juce::String (steps) + " steps; a row needs whole bars of 16 steps");
        // The longest row sets the bar count. A kick of 16 steps beside a hat of 32 gives 2 bars,
        // with the kick silent in the second bar.
        bars = std::max (bars, steps / DrumMachine::stepsPerBar);
    }

    // This happens only when every line was blank or a comment.
    if (bars == 0)
        throw RenderError ("--groove: " + file.getFileName().toStdString() + " holds no groove rows");

    // The pattern is written only once the whole file has parsed, so an error leaves it untouched.
    // Every step of every pad is stored, which clears any old steps beyond the new bars.
    for (int t = 0; t < DrumMachine::numPads; ++t)
        for (int s = 0; s < DrumMachine::maxSteps; ++s)
            drums.pattern[(size_t) DrumMachine::cellIndex (t, s)].store (cells[(size_t) t][(size_t) s]);
    drums.setBars (bars); // also bumps the revision
}

namespace
{
// The file is read with a size cap of maxGrooveFileBytes before it is parsed.
void applyGroove (DrumMachine& drums, const juce::File& file)
{
    applyGrooveText (drums, readInputFile (file, "--groove", maxGrooveFileBytes), file);
}

// Sends a choice index as one host gesture; convertTo0to1 maps the index into the parameter's
// normalised range.
void setChoice (VelmoraProcessor& processor, const juce::String& id, int index)
{
    auto* param = processor.parameters.getParameter (id);
    jassert (param != nullptr);
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 ((float) index));
    param->endChangeGesture();
}
} // namespace

// --kit loads first, so a --load-kit given as well replaces it.
void applyKitOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.kit)
        processor.drums.loadKit (*o.kit);

    if (o.loadKit.isNotEmpty() && ! processor.drums.loadUserKit (o.loadKit))
        throw RenderError ("--load-kit: no readable user kit named '" + o.loadKit.toStdString() + "'");
}

void applyDrumOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    auto& drums = processor.drums;

    // If both files are given, the MIDI groove is applied second and replaces the text groove.
    if (o.grooveFile != juce::File())
        applyGroove (drums, o.grooveFile);
    if (o.grooveMidiFile != juce::File())
        applyGrooveMidi (processor, o.grooveMidiFile);

    // Pads are 1-based on the command line, while loadSample takes a 0-based index.
    for (const auto& [pad, file] : o.samples)
        if (! drums.loadSample (pad - 1, file))
            throw RenderError ("--sample: cannot load " + file.getFullPathName().toStdString() +
                               " onto pad " + std::to_string (pad) +
                               " (missing, empty or not a readable audio file)");

    if (o.drumMode.isNotEmpty())
    {
        int index = -1;
        // The trimmed option is compared ignoring case; with no break, the last equal name wins.
        for (int i = 0; i < DrumMachine::midiModeNames.size(); ++i)
            if (DrumMachine::midiModeNames[i].equalsIgnoreCase (o.drumMode.trim()))
                index = i;
        if (index < 0)
            throw RenderError ("--drum-mode must be Synth, Split or Drums, not '" + o.drumMode.toStdString() +
                               "'");
        setChoice (processor, "drumMidiMode", index);
    }

    if (o.solo)
        drums.soloMask.store (*o.solo);

    // Sets the play flag and bumps the revision, as setBars does after a pattern change.
    if (o.drumsPlay)
    {
        drums.playing = true;
        drums.bumpRevision();
    }
}
