/*
 * Turns the command-line words into a RenderOptions, checking each value as it is read and then
 * the combinations of options once all of them are in. Numbers are parsed strictly: the whole
 * trimmed text must be a finite number within the option's range, or a RenderError names the
 * option and the bad text. Single-value options overwrite any earlier occurrence. --sample, --set,
 * --midi-learn, --ask and --undo/--redo append in the order given. renderUsage holds the help text
 * that the error messages point to with "see --help".
 */
#include "RenderOptions.h"

#include <cmath>

namespace
{
// Accepts text only when strtod consumes all of it after trimming and the result is finite. "1e3"
// passes; "12abc" stops at 'a' and fails; "inf" and "nan" parse but are not finite; blank text
// fails before strtod runs.
bool isStrictNumber (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return false;
    const auto utf8 = t.toStdString();
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    // A non-NUL character under end means trailing text that strtod could not read.
    return end != nullptr && *end == '\0' && std::isfinite (v);
}

// Whole numbers from min to max inclusive, built on parseNumber so the same strict text rules
// apply. "2.5" fails the floor test, and "0" fails for --block, whose minimum is 1.
int parseInt (const juce::String& text, const juce::String& what, int min, int max)
{
    const double v = parseNumber (text, what);
    // The range test runs on the double before the cast, so a value such as 1e20 is rejected
    // instead of overflowing the int.
    if (v != std::floor (v) || v < min || v > max)
        throw RenderError (what.toStdString() + " must be a whole number from " + std::to_string (min) +
                           " to " + std::to_string (max) + ", not '" + text.toStdString() + "'");
    return (int) v;
}
} // namespace

// The strict check comes first, so the second strtod below needs no end-pointer test: the trimmed
// text is already known to be one finite number in full.
double parseNumber (const juce::String& text, const juce::String& what)
{
    if (! isStrictNumber (text))
        throw RenderError (what.toStdString() + " expects a number, not '" + text.toStdString() + "'");
    return std::strtod (text.trim().toRawUTF8(), nullptr);
}

// Plain help text. Nothing here is parsed, so the option chain in parseRenderOptions alone decides
// what is accepted.
juce::String renderUsage()
{
    return R"(Usage: velmora-render (--midi FILE | --demo) --out FILE.wav [options]
       velmora-render --list-presets [--tags]
       velmora-render --find QUERY
       velmora-render --store-api-key < key.txt
       velmora-render --screenshot FILE.png [--page synth|drums|mixer|browser] [--scale S] [setup options]

Renders MIDI through the Velmora instrument into a WAV file (32-bit float).

Input and output:
  --midi FILE            Standard MIDI File (type 0 or 1)
  --demo                 play a built-in phrase instead of a MIDI file
  --out FILE.wav         where to write the audio
  --seconds S            length (default: the MIDI's length plus 2 s of tail)
  --sample-rate R        sample rate in Hz (default 48000)
  --block N              block size in samples (default 512)
  --channels 1|2         output channels (default 2)
  --tempo BPM            host tempo (default: the file's first tempo, else 120)
  --host-stopped         the host transport reports stopped (default: playing from beat 0)
  --seed N               seed every random generator, for bit-identical renders
  --voice-kernel K       run the voices on one instruction-set path: portable, avx2 or avx512
                         (default: the CPU's widest; every path renders the same samples)
  --quiet                no progress bar

Sound setup (applied in this order: state, preset, kit, groove and samples, MPE, tuning and
MIDI learn, then --set):
  --state FILE           load a saved plug-in state first
  --preset NAME          a factory or user preset: "Category: Name", a unique name, or a program number
  --kit 0|1|2            a built-in drum kit
  --load-kit NAME        a user drum kit
  --groove FILE          a drum pattern in text form, one line per pad, whole bars of 16 steps:
                           1 Kick: x...x...x...X... | x...x...x...2...
                         (. rest, x velocity 100, X velocity 120, 2-4 a roll; the longest line
                         sets the bars)
  --groove-midi FILE.mid a drum MIDI file instead: notes C1-D#2 (36-51, any channel) play pads
                         1-16; each hit goes to its nearest sixteenth, repeats of a pad within
                         the step make a roll (up to 4), bars from the file's length (1-8)
  --sample PAD=FILE      load an audio file onto pad 1..16 (repeatable)
  --drum-mode MODE       Synth, Split or Drums
  --drums-play           switch the drum pattern on (for a stopped host)
  --solo PADS            solo drum pads, as the mixer's S buttons do: numbers 1-16 separated
                         by commas ("1,3"); "none" clears every solo
  --mpe                  play MPE (lower zone: channel 1 is the master channel, channels 2-16
                         carry one note each with its own bend, pressure and slide)
  --tuning FILE.scl      retune the keys with a Scala scale
  --keyboard-map FILE.kbm
                         place the scale on the keys with a Scala keyboard mapping
                         (with --tuning; default: key 60 is the first degree, at 261.63 Hz)
  --midi-learn CC=ID     let MIDI controller CC move parameter ID on any channel, as learning it
                         in the editor does (repeatable; CC 1-119 except 6, 32, 38, 64-69 and
                         98-101); the MIDI's controller CC then moves the parameter
  --set ID=VALUE         set a parameter in plain units or by choice name (repeatable)

Sound designer (after the setup above, before rendering):
  --ask TEXT             send a chat line to the assistant and apply its reply (repeatable;
                         each waits for its reply). Chat lines are printed as "user: ...",
                         "assistant: ...", "error: ..."; an error line ends with status 1
                         and no audio
  --chat-mode synth|drum ask for sounds (default) or for drum grooves
  --ask-timeout S        longest wait for each reply (default 120)
  --store-api-key        read an Anthropic API key from standard input and store it in the
                         settings file, readable by you only (alone, or before rendering)

Sound history (after the setup and the chat):
  --undo                 undo the last step: a preset, a restored state, a reply's sound or
                         groove (repeatable; with --redo, in the order given)
  --redo                 redo the last step undone

After rendering:
  --save-state FILE      write the instance's state
  --save-preset NAME --category CAT
                         save the sound as a user preset
  --save-kit NAME        save the drum kit as a user kit
  --export-groove-midi FILE.mid
                         write the drum pattern as a Standard MIDI File (type 0, 960 ticks per
                         quarter, channel 10, C1 = pad 1): every hit and roll repeat where the
                         sequencer plays it, swing included, at the render's tempo (else 120)
  --export-straight      with --export-groove-midi: every step on the straight grid

  --list-presets         print every program name, one a line, and exit
  --tags                 with --list-presets: every preset, yours too, as "Category: Name | tags"
                         (tags are measured from each sound; the first run takes a while, later
                         runs read them from the user folder's Tags.cache)
  --find QUERY           print the presets matching every word of QUERY in their name, category
                         or tags, best first, as the browser's search finds them, and exit
                         (status 1 when none matches)

Pictures (no display needed):
  --screenshot FILE.png  paint the editor after every other option (and after the audio, if
                         any: the visualiser then shows its end); alone it renders no audio
  --page synth|drums|mixer|browser
                         which page to show (default synth; mixer: the drum page's mixer;
                         browser: the synth page with the preset browser panel open)
  --search TEXT          with --page browser: typed into the browser's search
  --scale S              editor scale, kept within 0.55 to 1.5 (default: the state's, else 0.85)
)";
}

// Walks the arguments once, left to right, then checks the option combinations. An empty array
// still has to pass those checks: rendersAudio is then true and neither --midi nor --demo is set,
// so it throws.
RenderOptions parseRenderOptions (const juce::StringArray& args)
{
    RenderOptions o;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument as this option's value and advances i past it, so a value such
        // as "--demo" after --preset is never read as an option. An option given last, with
        // nothing after it, throws.
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw RenderError (arg.toStdString() + " needs a value");
            return args[++i];
        };
        // Relative paths are resolved against the current working directory at parse time.
        auto fileValue = [&] { return juce::File::getCurrentWorkingDirectory().getChildFile (value()); };

        if (arg == "--midi")
            o.midiFile = fileValue();
        else if (arg == "--demo")
            o.demo = true;
        else if (arg == "--out")
            o.outFile = fileValue();
        else if (arg == "--seconds")
        {
            const double s = parseNumber (value(), "--seconds");
            // The same upper bound as the MIDI-length limit, through maxRenderSeconds.
            if (s <= 0.0 || s > maxRenderSeconds)
                throw RenderError ("--seconds must be above 0 and at most 3600");
            o.seconds = s;
        }
        else if (arg == "--sample-rate")
        {
            const double r = parseNumber (value(), "--sample-rate");
            if (r < 8000.0 || r > 384000.0)
                throw RenderError ("--sample-rate must be from 8000 to 384000");
            o.sampleRate = r;
        }
        else if (arg == "--block")
            o.blockSize = parseInt (value(), "--block", 1, 65536);
        else if (arg == "--channels")
            o.channels = parseInt (value(), "--channels", 1, 2);
        else if (arg == "--tempo")
        {
            const double t = parseNumber (value(), "--tempo");
            if (t <= 0.0 || t > 1000.0)
                throw RenderError ("--tempo must be above 0 and at most 1000");
            o.tempo = t;
        }
        else if (arg == "--host-stopped")
            o.hostStopped = true;
        else if (arg == "--quiet")
            o.quiet = true;
        else if (arg == "--seed")
        {
            const auto text = value();
            const double s = parseNumber (text, "--seed");
            // Doubles hold every integer exactly only up to 2^53 (about 9.007e15), so the 9e15
            // limit keeps the cast to int64 exact. Fractional seeds fail the floor test.
            if (s != std::floor (s) || std::abs (s) > 9.0e15)
                throw RenderError ("--seed must be a whole number");
            o.seed = (juce::int64) s;
        }
        else if (arg == "--voice-kernel")
        {
            const auto text = value();
            voicekernel::Path path;
            // There are two separate failures: a name parsePath does not know, and a known path
            // that this CPU or build cannot run. Both are reported at parse time.
            if (! voicekernel::parsePath (text.toRawUTF8(), path))
                throw RenderError ("--voice-kernel must be portable, avx2 or avx512");
            if (! voicekernel::isSupported (path))
                throw RenderError ("--voice-kernel " + text.toStdString() +
                                   " needs an instruction set this CPU (or build) lacks");
            o.voiceKernel = path;
        }
        else if (arg == "--state")
            o.stateFile = fileValue();
        else if (arg == "--save-state")
            o.saveStateFile = fileValue();
        else if (arg == "--preset")
            o.preset = value();
        else if (arg == "--list-presets")
            o.listPresets = true;
        else if (arg == "--tags")
            o.listTags = true;
        else if (arg == "--find")
            o.find = value();
        else if (arg == "--save-preset")
            o.savePresetName = value();
        else if (arg == "--category")
            o.savePresetCategory = value();
        else if (arg == "--kit")
            o.kit = parseInt (value(), "--kit", 0, 2);
        else if (arg == "--load-kit")
            o.loadKit = value();
        else if (arg == "--save-kit")
            o.saveKitName = value();
        else if (arg == "--groove")
            o.grooveFile = fileValue();
        else if (arg == "--groove-midi")
            o.grooveMidiFile = fileValue();
        else if (arg == "--export-groove-midi")
            o.exportGrooveMidiFile = fileValue();
        else if (arg == "--export-straight")
            o.exportStraight = true;
        else if (arg == "--drum-mode")
            o.drumMode = value();
        else if (arg == "--drums-play")
            o.drumsPlay = true;
        else if (arg == "--solo")
        {
            // For "1,3" the loop sets bits 0 and 2, giving mask 5. "none", in any letter case,
            // leaves 0, which clears every solo. A repeated pad sets the same bit twice with no
            // effect.
            const auto spec = value().trim();
            int mask = 0;
            if (spec.isEmpty())
                throw RenderError ("--solo expects pad numbers such as 1,3 or none");
            if (! spec.equalsIgnoreCase ("none"))
                for (const auto& pad : juce::StringArray::fromTokens (spec, ",", {}))
                    mask |= 1 << (parseInt (pad.trim(), "--solo pad", 1, 16) - 1);
            o.solo = mask;
        }
        else if (arg == "--mpe")
            o.mpe = true;
        else if (arg == "--tuning")
            o.tuningFile = fileValue();
        else if (arg == "--keyboard-map")
            o.keyboardMapFile = fileValue();
        else if (arg == "--midi-learn")
        {
            const auto spec = value();
            // Splits at the first '=': "74=cutoff" gives controller 74 and ID "cutoff". Both sides
            // are trimmed, and the ID must not be empty.
            const auto id = spec.fromFirstOccurrenceOf ("=", false, false).trim();
            if (! spec.containsChar ('=') || id.isEmpty())
                throw RenderError ("--midi-learn expects CC=ID, not '" + spec.toStdString() + "'");
            o.midiLearn.emplace_back (parseInt (spec.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                "--midi-learn controller", 0, 127),
                                      id);
        }
        else if (arg == "--sample")
        {
            const auto spec = value();
            if (! spec.containsChar ('='))
                throw RenderError ("--sample expects PAD=FILE, not '" + spec.toStdString() + "'");
            // The pad side goes through parseInt, whose number check trims it. The file side is
            // taken as written after the first '=' and resolved against the working directory, so
            // "2=kick.wav" gives pad 2 and kick.wav in that directory.
            const int pad = parseInt (spec.upToFirstOccurrenceOf ("=", false, false), "--sample pad", 1, 16);
            o.samples.emplace_back (pad, juce::File::getCurrentWorkingDirectory().getChildFile (
                                             spec.fromFirstOccurrenceOf ("=", false, false)));
        }
        else if (arg == "--set")
        {
            const auto spec = value();
            // Only the first '=' splits, so a value may itself contain '=': "a=b=c" gives ID "a"
            // and value "b=c". The value may be empty; the ID may not.
            const auto id = spec.upToFirstOccurrenceOf ("=", false, false).trim();
            if (! spec.containsChar ('=') || id.isEmpty())
                throw RenderError ("--set expects ID=VALUE, not '" + spec.toStdString() + "'");
            o.sets.emplace_back (id, spec.fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--undo" || arg == "--redo")
        {
            // One vector keeps undos and redos interleaved in command-line order, with true
            // meaning undo.
            o.historyMoves.push_back (arg == "--undo");
        }
        else if (arg == "--ask")
        {
            // Trimmed before the emptiness test, so a line of only spaces is rejected too.
            const auto line = value().trim();
            if (line.isEmpty())
                throw RenderError ("--ask needs a non-empty chat line");
            o.asks.push_back (line);
        }
        else if (arg == "--chat-mode")
        {
            const auto chatMode = value();
            if (chatMode == "synth")
                o.chatMode = ClaudeAssistant::Mode::synth;
            else if (chatMode == "drum")
                o.chatMode = ClaudeAssistant::Mode::drum;
            else
                throw RenderError ("--chat-mode must be synth or drum, not '" + chatMode.toStdString() + "'");
        }
        else if (arg == "--ask-timeout")
        {
            const double t = parseNumber (value(), "--ask-timeout");
            if (t <= 0.0 || t > 3600.0)
                throw RenderError ("--ask-timeout must be above 0 and at most 3600 seconds");
            o.askTimeout = t;
        }
        else if (arg == "--store-api-key")
            o.storeApiKey = true;
        else if (arg == "--screenshot")
            o.screenshotFile = fileValue();
        else if (arg == "--page")
        {
            const auto page = value();
            if (page != "synth" && page != "drums" && page != "mixer" && page != "browser")
                throw RenderError ("--page must be synth, drums, mixer or browser, not '" +
                                   page.toStdString() + "'");
            // mixer sets drumsPage as well, because it is the drum page's mixer. synth clears all
            // three flags, so the last --page given wins.
            o.drumsPage = page == "drums" || page == "mixer";
            o.mixerPage = page == "mixer";
            o.browserPage = page == "browser";
        }
        else if (arg == "--search")
            o.search = value();
        else if (arg == "--scale")
        {
            const double s = parseNumber (value(), "--scale");
            // Only a loose bound is checked here; the narrower 0.55 to 1.5 range is left to the
            // editor, as the message says.
            if (s <= 0.0 || s > 10.0)
                throw RenderError ("--scale must be above 0 and at most 10 (the editor keeps 0.55 to 1.5)");
            o.scale = s;
        }
        else if (arg == "--help" || arg == "-h")
            o.help = true;
        else
            throw RenderError ("unknown option '" + arg.toStdString() + "' (see --help)");
    }

    // Input and output are required only when audio will be rendered. rendersAudio decides that
    // from all the options, so their order on the command line does not matter for these checks.
    if (o.rendersAudio())
    {
        if (o.listTags)
            throw RenderError ("--tags goes with --list-presets");
        // Requires exactly one of the two. With both given the comparison is true == true, with
        // neither it is false == false, and either case throws.
        if (o.demo == (o.midiFile != juce::File()))
            throw RenderError ("give exactly one of --midi FILE or --demo");
        if (o.outFile == juce::File())
            throw RenderError ("--out FILE.wav is required");
    }
    // The inequality acts as exclusive-or: a name without a category, or a category without a
    // name, throws.
    if (o.savePresetName.isNotEmpty() != o.savePresetCategory.isNotEmpty())
        throw RenderError ("--save-preset and --category go together");
    if (o.grooveFile != juce::File() && o.grooveMidiFile != juce::File())
        throw RenderError ("give one of --groove or --groove-midi");
    if (o.exportStraight && o.exportGrooveMidiFile == juce::File())
        throw RenderError ("--export-straight goes with --export-groove-midi");
    if (o.listTags && ! o.listPresets)
        throw RenderError ("--tags goes with --list-presets");
    // Listing and searching print and exit before anything is written, so any write target given
    // alongside them is refused.
    if ((o.listPresets || o.find) &&
        (o.outFile != juce::File() || o.screenshotFile != juce::File() || o.saveStateFile != juce::File() ||
         o.exportGrooveMidiFile != juce::File() || o.savePresetName.isNotEmpty() ||
         o.saveKitName.isNotEmpty()))
        throw RenderError ("--list-presets and --find print and exit: give them without files to write");
    // search is an optional, so even an empty --search "" counts as given and needs --page
    // browser.
    if (o.search && ! o.browserPage)
        throw RenderError ("--search goes with --page browser");
    if (o.keyboardMapFile != juce::File() && o.tuningFile == juce::File())
        throw RenderError ("--keyboard-map needs --tuning");

    return o;
}
