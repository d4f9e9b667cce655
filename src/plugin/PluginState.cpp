#include "plugin/PluginState.h"
#include "core/Parameters.h"

#include "core/SafeXml.h"
#include "core/UserNames.h"
#include "drums/DrumKits.h"
#include "plugin/PluginProcessor.h"
#include "presets/Preset.h"
#include "synth/Tuning.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace
{
const juce::Identifier drumsType{ "DRUMS" };
const juce::Identifier mpeType{ "MPE" };
const juce::Identifier tuningType{ "TUNING" };
const juce::Identifier midiLearnType{ "MIDI_LEARN" };
constexpr int patternBytes = DrumMachine::numPads * DrumMachine::maxSteps * 2;

// How large a state can grow. The XML writer spells the quote and every character outside
// printable ASCII as a reference: at most 10 bytes a character ("&#1114111;"), and at most 6 for
// each byte of its UTF-8 ("&quot;" for one byte, "&#233;" for two).
constexpr size_t maxBytesPerCharacter = 10, maxBytesPerUtf8Byte = 6;
// Preset name and category, kit name, and both A/B slots' names and categories are cut to the
// longest name a user can give.
constexpr int maxNameLength = usernames::maxLength;
constexpr size_t numNames = 7;
// A pad's file has been opened, so its path is within the system's limit (4096 bytes on Linux,
// 1024 on macOS); a longer one is not written.
constexpr size_t maxPathBytes = 4096;
// Parameters, pattern, both A/B slots and every controller learned: fixed in size, and with every
// value at its longest still far below this (the tests build that state).
constexpr size_t fixedPartBytes = 256 * 1024;
static_assert (2 * (size_t) tuning::maxTextLength * maxBytesPerCharacter +
                       numNames * (size_t) maxNameLength * maxBytesPerCharacter +
                       (size_t) DrumMachine::numPads * maxPathBytes * maxBytesPerUtf8Byte + fixedPartBytes <=
                   pluginstate::maxStateBytes,
               "a state the writer can produce must fit the reader");

safexml::Limits stateLimits()
{
    safexml::Limits limits;
    limits.maxBytes = pluginstate::maxStateBytes;
    return limits;
}

/** `text` with every character the reader would refuse as a reference (a lone surrogate, which
    a string built from malformed data can hold) replaced, so that one odd path or name cannot
    make the whole state unreadable. */
juce::String readableText (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && safexml::isReferableCharacter ((juce::uint32) *p))
        ++p;
    if (p.isEmpty())
        return text;

    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8());
    for (auto q = text.getCharPointer(); ! q.isEmpty(); ++q)
        out.appendUTF8Char (safexml::isReferableCharacter ((juce::uint32) *q) ? *q : 0xfffd);
    return out.toUTF8();
}

/** A name as states hold it, written or read. */
juce::String stateName (const juce::String& name)
{
    return readableText (name.substring (0, maxNameLength));
}

/** C atoi, minus its undefined behaviour: saturates instead of overflowing. */
int parseInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    long long value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = std::min (value * 10 + (c - '0'), (long long) INT_MAX + 1);

    if (negative)
        return (int) -value;
    return (int) std::min (value, (long long) INT_MAX);
}

int intAttribute (const juce::XmlElement& xml, const char* name, int fallback)
{
    return xml.hasAttribute (name) ? parseInt (xml.getStringAttribute (name)) : fallback;
}

juce::ValueTree createDrumsTree (const DrumMachine& drums)
{
    juce::ValueTree tree (drumsType);
    tree.setProperty ("kit", drums.currentKitIndex.load(), nullptr);
    tree.setProperty ("kitName", stateName (drums.getCurrentKitName()), nullptr);
    tree.setProperty ("bars", drums.getBars(), nullptr);
    if (! drums.followPlayback.load())
        tree.setProperty ("follow", 0, nullptr); // written only when off: on is the default
    if (const int solo = drums.soloMask.load(); solo != 0)
        tree.setProperty ("solo", solo, nullptr); // soloed pads, bit p for pad p; none is the default

    juce::MemoryBlock block ((size_t) patternBytes);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < drums.pattern.size(); ++i)
    {
        const auto cell = drums.pattern[i].load();
        bytes[2 * i] = (juce::uint8) (cell & 0xff);
        bytes[2 * i + 1] = (juce::uint8) (cell >> 8);
    }
    tree.setProperty ("pattern", block.toBase64Encoding(), nullptr);

    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        const auto sample = drums.getPadSample (pad);
        if (sample == nullptr)
            continue;

        if (sample->file.isNotEmpty())
        {
            if (sample->file.getNumBytesAsUTF8() <= maxPathBytes)
                tree.setProperty ("sample" + juce::String (pad), readableText (sample->file), nullptr);
        }
        else
            tree.setProperty ("builtin" + juce::String (pad),
                              juce::String (sample->builtinKit) + ":" + juce::String (sample->builtinSound),
                              nullptr);
    }
    return tree;
}

/** Decodes the pattern text; only a block of exactly 4096 bytes is accepted. The byte count in front
    of the dot is checked first, so that a forged count cannot make the decoder allocate gigabytes. */
bool decodePattern (const juce::String& text, juce::MemoryBlock& block)
{
    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || ! text.substring (0, dot).containsOnly ("0123456789") ||
        parseInt (text.substring (0, dot)) != patternBytes)
        return false;

    return block.fromBase64Encoding (text) && block.getSize() == (size_t) patternBytes;
}

/** Kit, name, length, grid, then pads. Each pad is rendered or loaded once: a pad that the state
    gives no sound of its own (or whose file is gone) gets the base kit's sound, just what loading
    the whole kit first would leave there, without rendering 16 sounds twice or letting the audio
    thread hear the base kit for a moment. */
void restoreDrums (DrumMachine& drums, const juce::XmlElement& xml)
{
    const int kit = intAttribute (xml, "kit", 2);
    const int baseKit = juce::jlimit (0, drumkits::numKits - 1, kit); // what loadKit would load
    drums.currentKitIndex = kit;
    drums.setCurrentKitName (stateName (xml.getStringAttribute ("kitName", drumkits::kitNames()[baseKit])));

    drums.bars.store (juce::jlimit (1, DrumMachine::maxBars, intAttribute (xml, "bars", 2)));
    drums.followPlayback.store (intAttribute (xml, "follow", 1) != 0);
    drums.soloMask.store (intAttribute (xml, "solo", 0) & ((1 << DrumMachine::numPads) - 1));

    juce::MemoryBlock block;
    if (decodePattern (xml.getStringAttribute ("pattern"), block))
    {
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());
        for (size_t i = 0; i < drums.pattern.size(); ++i)
            drums.pattern[i].store ((std::uint16_t) (bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }

    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        const auto path = xml.getStringAttribute ("sample" + juce::String (pad));
        const auto builtin = xml.getStringAttribute ("builtin" + juce::String (pad));

        if (path.isNotEmpty())
        {
            // Only a full path: a relative one would resolve against whatever the host's working
            // folder happens to be.
            if (juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~') &&
                drums.loadSample (pad, juce::File (path)))
                continue;
        }
        else if (builtin.containsChar (':'))
        {
            drums.setBuiltinSound (pad, parseInt (builtin.upToFirstOccurrenceOf (":", false, false)),
                                   parseInt (builtin.fromFirstOccurrenceOf (":", false, false)));
            continue;
        }

        drums.setBuiltinSound (pad, baseKit, pad);
    }

    drums.bumpRevision();
}

/** The parameter tree a restore installs: one child per parameter, holding the stored value, or
    the default where the state has none that is a finite number (the value-tree state alone would
    keep the current value). Of children naming the same parameter the last one counts, as it does
    for the value-tree state. Nothing else the state holds comes along: the live tree is written
    into every later state, and whatever rode on it unchecked could grow there past what the
    reader accepts. */
juce::ValueTree parameterTree (const juce::XmlElement& root, juce::AudioProcessorValueTreeState& state)
{
    std::map<juce::String, juce::RangedAudioParameter*> missing;
    for (auto* p : state.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
            missing.emplace (parameter->getParameterID(), parameter);

    std::map<juce::String, const juce::XmlElement*> stored;
    for (auto* child : root.getChildIterator())
        if (const auto id = child->getStringAttribute ("id"); missing.count (id) != 0)
            stored[id] = child;

    juce::ValueTree tree (state.state.getType());
    const auto add = [&] (juce::RangedAudioParameter& parameter, const juce::var& value)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", parameter.getParameterID(), nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
        missing.erase (parameter.getParameterID());
    };
    const auto defaultOf = [] (juce::RangedAudioParameter& parameter)
    { return juce::var ((double) parameter.convertFrom0to1 (parameter.getDefaultValue())); };

    // In the state's order, so that a state saves again as it was.
    for (auto* child : root.getChildIterator())
    {
        const auto found = stored.find (child->getStringAttribute ("id"));
        if (found == stored.end() || found->second != child)
            continue;

        auto& parameter = *missing.at (found->first);
        const auto text = child->getStringAttribute ("value");
        const auto number = text.getDoubleValue();
        if (! child->hasAttribute ("value") || ! std::isfinite (number) ||
            std::abs (number) > (double) std::numeric_limits<float>::max())
            add (parameter, defaultOf (parameter));
        else if (text.length() <= 32 && text.containsOnly ("0123456789.eE+-"))
            add (parameter, text); // a number as written stays as written
        else
            add (parameter, number);
    }

    for (auto* p : state.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            parameter != nullptr && missing.count (parameter->getParameterID()) != 0)
            add (*parameter, defaultOf (*parameter));
    return tree;
}

/** The value-tree state skips a restored value equal to the one it holds, and it holds the plain
    value the host's normalised one stands for: a switch the host left at 0.41 holds "off", so
    restoring "off" changes nothing and the host keeps seeing 0.41 (choices and integers alike).
    Every parameter whose normalised value is not exactly its restored value's is set to it. */
void matchParametersToState (juce::AudioProcessorValueTreeState& state)
{
    for (auto* p : state.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto* plain = state.getRawParameterValue (parameter->getParameterID());
        if (plain == nullptr)
            continue;

        const auto restored = parameter->convertTo0to1 (plain->load());
        if (parameter->getValue() != restored)
            parameter->setValueNotifyingHost (restored);
    }
}

/** The document inside the binary wrapper, read with the checks of AudioProcessor::getXmlFromBinary,
    up to its first zero byte. The text comes from the host's project file, so it is read with the
    strict reader: no DTDs or entities, bounded depth and size. */
std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (data) + 4);
    if (storedLength <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto* end = std::find (text, text + std::min (storedLength, sizeInBytes - 8), '\0');
    return safexml::parse (text, (size_t) (end - text), stateLimits()).root;
}
const juce::Identifier slotsType{ "AB" };

/** The A/B slots, written only once the second slot has been used, so states of instances that
    never compared two sounds stay as they were. */
std::unique_ptr<juce::XmlElement> createSlotsXml (VelmoraProcessor& processor)
{
    std::array<std::optional<SynthSlot>, 2> slots;
    int active = 0;
    {
        const juce::ScopedLock sl (processor.slotLock);
        if (! processor.isSlotUsed (1))
            return {};
        slots = processor.slots;
        active = processor.getActiveSlot();
    }
    // The slot in use is the sound playing now (read outside the lock: it reads the parameters).
    slots[(size_t) active] = processor.captureSynthSlot();

    auto xml = std::make_unique<juce::XmlElement> (slotsType.toString());
    xml->setAttribute ("active", active);
    for (int i = 0; i < 2; ++i)
    {
        if (! slots[(size_t) i])
            return {};
        const auto& slot = *slots[(size_t) i];
        auto* e = xml->createNewChildElement ("SLOT");
        e->setAttribute ("index", i);
        e->setAttribute ("name", stateName (slot.name));
        e->setAttribute ("category", stateName (slot.category));
        e->setAttribute ("presetIndex", slot.presetIndex);
        for (const auto& [id, value] : slot.values)
        {
            auto* v = e->createNewChildElement ("V");
            v->setAttribute ("id", id);
            v->setAttribute ("value", (double) value);
        }
    }
    return xml;
}

/** A slot as the state holds it, or nothing when any part of it is not what was written: a
    malformed slot is left unused rather than half restored. */
std::optional<SynthSlot> readSlot (const juce::XmlElement& xml, VelmoraProcessor& processor)
{
    SynthSlot slot;
    slot.name = stateName (xml.getStringAttribute ("name"));
    slot.category = stateName (xml.getStringAttribute ("category"));
    const int index = intAttribute (xml, "presetIndex", -1);
    slot.presetIndex = juce::isPositiveAndBelow (index, (int) factoryPresets().size()) ? index : -1;

    std::set<juce::String> seen;
    for (auto* v : xml.getChildIterator())
    {
        const auto id = v->getStringAttribute ("id");
        const auto text = v->getStringAttribute ("value");
        const auto value = text.getFloatValue();
        auto* parameter = processor.parameters.getParameter (id);
        if (! v->hasTagName ("V") || parameter == nullptr || ! params::isSoundParameter (id) ||
            ! text.containsOnly ("0123456789.eE-+") || ! std::isfinite (value) ||
            value < parameter->getNormalisableRange().start ||
            value > parameter->getNormalisableRange().end || ! seen.insert (id).second)
            return {};
        slot.values.emplace_back (id, value);
    }
    if (slot.values.empty())
        return {};
    return slot;
}

void restoreSlots (VelmoraProcessor& processor, const juce::XmlElement* xml)
{
    const juce::ScopedLock sl (processor.slotLock);
    processor.slots = {};
    processor.activeSlot = 0;
    if (xml == nullptr)
        return;

    std::array<std::optional<SynthSlot>, 2> read;
    for (auto* e : xml->getChildWithTagNameIterator ("SLOT"))
        if (const int i = intAttribute (*e, "index", -1); (i == 0 || i == 1) && ! read[(size_t) i])
            read[(size_t) i] = readSlot (*e, processor);
    if (! read[0] || ! read[1])
        return; // both or neither: the parameters restored above are the sound in use

    processor.slots = read;
    processor.activeSlot = intAttribute (*xml, "active", 0) == 1 ? 1 : 0;
}
/** Expression depths at their defaults are left out of the state: instances that never touched
    them save exactly what they always did (a restore gives missing parameters their defaults). */
void leaveOutDefaultExpression (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state)
{
    for (const auto& id : params::expressionParameterIds())
    {
        auto* parameter = state.getParameter (id);
        auto child = tree.getChildWithProperty ("id", id);
        if (parameter != nullptr && child.isValid() &&
            (float) child.getProperty ("value") == parameter->convertFrom0to1 (parameter->getDefaultValue()))
            tree.removeChild (child, nullptr);
    }
}

/** MPE and the tuning, each written only when in use. */
void addPlayingXml (VelmoraProcessor& processor, juce::XmlElement& root)
{
    if (processor.mpeEnabled.load())
        root.createNewChildElement (mpeType.toString())->setAttribute ("on", 1);

    const auto texts = processor.getTuningTexts();
    if (texts.scale.isNotEmpty())
    {
        auto* e = root.createNewChildElement (tuningType.toString());
        e->setAttribute ("scale", texts.scale);
        if (texts.keyboardMap.isNotEmpty())
            e->setAttribute ("keyboardMap", texts.keyboardMap);
    }
}

/** A state without them plays standard MPE-less keys; a tuning that does not parse is refused as
    a tuning file would be, and the keys play in standard tuning. */
void restorePlaying (VelmoraProcessor& processor, const juce::XmlElement* mpeXml,
                     const juce::XmlElement* tuningXml)
{
    processor.mpeEnabled = mpeXml != nullptr && mpeXml->getIntAttribute ("on") == 1;

    if (tuningXml == nullptr || tuningXml->getStringAttribute ("scale").isEmpty() ||
        processor
            .setTuning (tuningXml->getStringAttribute ("scale"),
                        tuningXml->getStringAttribute ("keyboardMap"))
            .isNotEmpty())
        processor.resetTuning();
}
/** The learned controllers, written only when there are some: <CC number="74" param="cutoff"/>. */
void addMidiLearnXml (const MidiLearn& learn, juce::XmlElement& root)
{
    const auto mappings = learn.getMappings();
    if (mappings.empty())
        return;
    auto* e = root.createNewChildElement (midiLearnType.toString());
    for (const auto& m : mappings)
    {
        auto* cc = e->createNewChildElement ("CC");
        cc->setAttribute ("number", m.controller);
        cc->setAttribute ("param", m.parameter->getParameterID());
    }
}

/** The state's mappings replace the instance's. Entries naming no parameter or a controller that
    cannot be learned are skipped; a parameter named twice keeps its last controller. */
void restoreMidiLearn (MidiLearn& learn, const juce::XmlElement* xml)
{
    if (xml == nullptr)
        return;
    for (auto* cc : xml->getChildWithTagNameIterator ("CC"))
    {
        const auto number = cc->getStringAttribute ("number").trim();
        if (number.containsOnly ("0123456789") && number.length() <= 3 && number.isNotEmpty())
            learn.assign (cc->getStringAttribute ("param"), number.getIntValue());
    }
}
} // namespace

namespace pluginstate
{
void write (VelmoraProcessor& processor, juce::MemoryBlock& dest)
{
    auto tree = processor.parameters.copyState();
    processor.midiLearn.writeLiveValues (tree);
    leaveOutDefaultExpression (tree, processor.parameters);
    const auto [presetName, presetCategory] = processor.getPresetNameAndCategory();
    tree.setProperty ("presetName", stateName (presetName), nullptr);
    tree.setProperty ("presetCategory", stateName (presetCategory), nullptr);
    tree.setProperty ("presetIndex", processor.presetIndex.load(), nullptr);
    tree.setProperty ("editorScale", (double) processor.editorScale, nullptr);
    tree.appendChild (createDrumsTree (processor.drums), nullptr);

    if (const auto xml = tree.createXml())
    {
        if (auto slots = createSlotsXml (processor))
            xml->addChildElement (slots.release());
        addPlayingXml (processor, *xml);
        addMidiLearnXml (processor.midiLearn, *xml);
        juce::AudioProcessor::copyXmlToBinary (*xml, dest);
    }
}

bool restore (VelmoraProcessor& processor, const void* data, int sizeInBytes)
{
    auto root = unwrap (data, sizeInBytes);
    const auto stateType = processor.parameters.state.getType().toString();
    if (root == nullptr || ! root->hasTagName (stateType))
        return false;

    // The first DRUMS child is the drum setup. Any further one is dropped as well: the live tree
    // never carries one, and a stale copy would otherwise be saved ahead of the fresh one.
    // The first AB child likewise holds the A/B slots; they never go into the parameter tree.
    // MPE and TUNING likewise describe how the keys play, MIDI_LEARN the learned controllers.
    std::unique_ptr<juce::XmlElement> drumsXml, slotsXml, mpeXml, tuningXml, midiLearnXml;
    for (auto* child = root->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        auto* kept = child->hasTagName (drumsType.toString())       ? &drumsXml
                     : child->hasTagName (slotsType.toString())     ? &slotsXml
                     : child->hasTagName (mpeType.toString())       ? &mpeXml
                     : child->hasTagName (tuningType.toString())    ? &tuningXml
                     : child->hasTagName (midiLearnType.toString()) ? &midiLearnXml
                                                                    : nullptr;
        if (kept != nullptr)
        {
            root->removeChildElement (child, *kept != nullptr);
            if (*kept == nullptr)
                kept->reset (child);
        }
        child = next;
    }

    // A preset glide still running would otherwise keep moving the values restored here, and
    // controllers learned before would keep theirs.
    processor.animator.cancelAll();
    processor.midiLearn.reset();
    // "params" is accepted, but saved again as the tree's own type.
    processor.parameters.replaceState (parameterTree (*root, processor.parameters));
    matchParametersToState (processor.parameters);

    if (drumsXml != nullptr)
        restoreDrums (processor.drums, *drumsXml);

    // An index that names no factory preset would make the host ask for a program that is not there.
    const int index = intAttribute (*root, "presetIndex", -1);
    processor.presetIndex = juce::isPositiveAndBelow (index, (int) factoryPresets().size()) ? index : -1;
    processor.setPresetNameAndCategory (stateName (root->getStringAttribute ("presetName", "Custom")),
                                        stateName (root->getStringAttribute ("presetCategory")));

    if (root->hasAttribute ("editorScale"))
    {
        const auto scale = (float) root->getDoubleAttribute ("editorScale");
        if (std::isfinite (scale))
            processor.editorScale = scale;
    }

    restoreSlots (processor, slotsXml.get());
    restorePlaying (processor, mpeXml.get(), tuningXml.get());
    restoreMidiLearn (processor.midiLearn, midiLearnXml.get());

    ++processor.presetSerial;
    return true;
}
} // namespace pluginstate
