// What comes back: one chat line for every outcome, and for a usable reply new parameter values,
// a new groove or a saved preset. Also the local "save ..." command. All on the message thread.
#include "assistant/ClaudeAssistant.h"
#include "core/Parameters.h"

#include "assistant/HttpPost.h"
#include "assistant/WireJson.h"
#include "core/PrintableText.h"
#include "drums/DrumKits.h"
#include "drums/DrumMachine.h"
#include "presets/ParamAnimator.h"
#include "presets/Preset.h"

#include <cstring>

namespace
{
// Shown when a 200 reply's text does not form a usable reply object.
const char* const unexpectedReply = "Claude sent an unexpected reply. Please try again.";

/** Said after a save that kept an existing preset of the requested name. */
juce::String keptNote (const juce::String& requested, const userpresets::Saved& saved)
{
    // A save that kept the requested name adds nothing. Only a renamed save adds the note, for
    // example a request for "Warm Pad" saved as "Warm Pad 2".
    if (saved.name == requested.trim())
        return {};
    return " A preset named \"" + requested.trim() + "\" already exists, so it was kept and this one is \"" +
           saved.name + "\".";
}

/** What an HTTP status means, in the words of the standard (or the API's own for 529). */
juce::String statusText (int status)
{
    // Known codes get fixed wording; the rest fall back by class below, so 418 gives "The request
    // was refused", 599 "The server failed" and 302 "Unexpected reply".
    switch (status)
    {
    case 400:
        return "Bad request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not found";
    case 408:
        return "Request timeout";
    case 413:
        return "Request too large";
    case 500:
        return "Internal server error";
    case 502:
        return "Bad gateway";
    case 503:
        return "Service unavailable";
    case 504:
        return "Gateway timeout";
    case 529:
        return "Overloaded";
    default:
        break;
    }
    if (status >= 500)
        return "The server failed";
    if (status >= 400)
        return "The request was refused";
    return "Unexpected reply";
}

/** The status pill's words for a failed exchange. */
juce::String problemWord (int status)
{
    // Both 401 and 403 read as a key problem in the pill, but only 401 replaces the chat line with
    // the settings hint.
    if (status == 401 || status == 403)
        return "Key rejected";
    if (status == 429)
        return "Rate limited";
    if (status == 529)
        return "Overloaded";
    if (status >= 500)
        return "Server error";
    return "Request refused";
}

bool isSynthParameterId (const juce::String& id)
{
    return params::isSoundParameter (id);
}

/** A reply is usable when it has the shape the schema promises for what it asks us to do:
    replies that would apply a sound or replace the groove must carry what they apply, so a
    malformed one can never wipe the groove or half-apply a sound. */
bool isUsableReply (const juce::var& reply, ClaudeAssistant::Mode mode)
{
    // Every reply needs an object with a string "reply" and a bool "apply"; a reply that does not
    // apply needs nothing more.
    if (! wirejson::isPlainObject (reply) || ! reply["reply"].isString() || ! reply["apply"].isBool())
        return false;
    if (! (bool) reply["apply"])
        return true;
    // Applying drum replies need a "tracks" array and applying synth replies a "params" object.
    // applyGroove dereferences the tracks array without a null check, so this test must stay ahead
    // of it.
    return mode == ClaudeAssistant::Mode::drum ? reply["tracks"].isArray()
                                               : wirejson::isPlainObject (reply["params"]);
}
} // namespace

void ClaudeAssistant::handleResponse (const httppost::Response& response, const juce::var& userMessage,
                                      Mode replyMode)
{
    // Cleared first, so every return path below leaves the assistant free for the next request.
    busy = false;

    // A failed exchange (not one the user stopped) can be sent again from its error line.
    const auto messagesBefore = messages.size();
    // The guard runs on every return below. It marks only an error line added by this call, and
    // never after Stop, so a cancelled exchange offers no retry.
    const juce::ScopeGuard offerRetry{ [this, messagesBefore]
                                       {
                                           if (messages.size() > messagesBefore &&
                                               messages.back().role == Role::error && ! control->isStopped())
                                               messages.back().canRetry = true;
                                       } };

    // Stop pressed after the exchange ended but before its reply got here still means nothing changes.
    switch (control->isStopped() ? httppost::Outcome::cancelled : response.outcome)
    {
    // Unlike a timeout or no connection, cancelling leaves problem as it was.
    case httppost::Outcome::cancelled:
        addMessage (Role::error, "Stopped. Nothing was changed.");
        return;
    case httppost::Outcome::timedOut:
        problem = "Timed out";
        addMessage (Role::error, "Claude took too long to answer. Please try again.");
        return;
    case httppost::Outcome::noConnection:
        problem = "No connection";
        addMessage (Role::error, "Couldn't reach Claude. Check your internet connection.");
        return;
    case httppost::Outcome::complete:
    case httppost::Outcome::tooLarge: // an empty body: refused below as any unusable reply
        break;
    }

    const int status = response.status;
    // The body goes through printabletext::fromUtf8 before parsing. Each field read below first
    // checks isPlainObject, so a body that is not an object just yields empty values.
    const auto parsed =
        wirejson::parseUntrusted (printabletext::fromUtf8 (response.body.data(), response.body.size()));

    // problem is cleared on 200 and otherwise set from the status, so 429 shows "Rate limited" in
    // the pill.
    problem = status == 200 ? juce::String() : problemWord (status);
    if (status != 200)
    {
        juce::String detail;
        // The server's error.message is kept when present. A 429 puts advice in front of it, a 401
        // replaces it, and an empty one falls back to the status wording, for example "Error 502:
        // Bad gateway (the server returned no details)."
        if (wirejson::isPlainObject (parsed) && wirejson::isPlainObject (parsed["error"]))
            detail = parsed["error"]["message"].toString();
        if (status == 429)
            detail =
                "Rate limited or out of credit. Wait a moment, or check your Anthropic console. " + detail;
        else if (status == 401)
            detail = "Your API key was rejected. Check it in settings (gear icon).";
        else if (detail.trim().isEmpty())
            detail = statusText (status) + " (the server returned no details).";
        // The whole line, server text included, goes through maskKey like every reply text shown.
        addMessage (Role::error, maskKey ("Error " + juce::String (status) + ": " + detail));
        return;
    }

    const auto stopReason =
        wirejson::isPlainObject (parsed) ? parsed["stop_reason"].toString() : juce::String();
    // A refusal or a cut-off reply returns before history is touched, so the next request does not
    // carry this exchange.
    if (stopReason == "refusal")
    {
        addMessage (Role::error, "Claude declined that request. Try rephrasing it.");
        return;
    }
    if (stopReason == "max_tokens")
    {
        addMessage (Role::error, "The reply was cut off. Please try again.");
        return;
    }

    // Many small blocks are joined in one buffer: appending to a string one block at a time
    // copies the whole text each time.
    const auto content = wirejson::isPlainObject (parsed) ? parsed["content"] : juce::var();
    juce::MemoryOutputStream text;
    // Only blocks of type "text" with string text are joined. Other blocks are skipped here, but
    // the full content array still goes into history below.
    if (const auto* blocks = content.getArray())
        for (const auto& block : *blocks)
            if (wirejson::isPlainObject (block) && block["type"].toString() == "text" &&
                block["text"].isString())
                text << block["text"].toString();

    // The joined text is parsed a second time, as the reply object itself.
    const auto reply = wirejson::parseUntrusted (text.toUTF8());
    if (! isUsableReply (reply, replyMode))
    {
        addMessage (Role::error, unexpectedReply);
        return;
    }

    // History grows only here, after a usable reply, and always by the user message and the
    // assistant content as a pair.
    history.add (userMessage);
    history.add (wirejson::makeObject ({ { "role", "assistant" }, { "content", content } }));

    const bool apply = (bool) reply["apply"];

    // Drum replies return before save_as is read, so they never save a preset.
    if (replyMode == Mode::drum)
    {
        int step = 0;
        // With no drum machine attached, a drum reply is still shown, but nothing is applied.
        if (drums != nullptr && apply)
        {
            if (onWillApply)
                onWillApply();
            applyGroove (reply);
            // onWillApply runs before the change and onApplied after it. The step returned by
            // onApplied is stored with the chat line, and it is 0 when nothing was applied or no
            // callback is set.
            step = onApplied ? onApplied (Mode::drum) : 0;
        }
        addMessage (Role::assistant, maskKey (reply["reply"].toString()), step);
        return;
    }

    int step = 0;
    if (apply)
    {
        if (onWillApply)
            onWillApply();
        applyParams (reply["params"]);
        // Only synth changes call onParamsApplied.
        if (onParamsApplied)
            onParamsApplied();
        step = onApplied ? onApplied (Mode::synth) : 0;
    }

    addMessage (Role::assistant, maskKey (reply["reply"].toString()), step);

    const auto saveAs = reply["save_as"];
    if (wirejson::isPlainObject (saveAs))
    {
        // The name is shown and becomes a file name: an echo of the key goes no further.
        const auto name = maskKey (saveAs["name"].toString()).trim();
        const auto category = saveAs["category"].toString();
        // A name empty after masking and trimming, or the category "none", skips the save. After
        // an applied sound the save waits 1100 ms; otherwise it is queued through the timer with
        // no delay.
        if (name.isNotEmpty() && category != "none" && onSavePreset)
            scheduleSave (name, category, apply ? 1100 : 0);
    }
}

void ClaudeAssistant::scheduleSave (const juce::String& name, const juce::String& category, int delayMs)
{
    // pendingSaves counts saves scheduled but not yet run; each callback decrements it before
    // saving.
    ++pendingSaves;
    juce::Timer::callAfterDelay (
        delayMs,
        [weak = juce::WeakReference<ClaudeAssistant> (this), name, category]
        {
            // If the assistant is destroyed before the timer fires, the weak reference is null and
            // the callback does nothing.
            auto* assistant = weak.get();
            if (assistant == nullptr)
                return;
            --assistant->pendingSaves;
            // onSavePreset is read again when the timer fires; if it is unset by then, the save is
            // reported as failed.
            const auto saved =
                assistant->onSavePreset ? assistant->onSavePreset (name, category) : std::nullopt;
            if (saved)
                assistant->addMessage (Role::assistant, "Saved \"" + saved->name + "\" in " +
                                                            saved->category + "." + keptNote (name, *saved));
            else
                assistant->addMessage (Role::error, "Couldn't save the preset.");
        });
}

// Only sound parameters whose ID appears in params are touched. Every other parameter keeps its
// value, so a reply can change a single knob.
void ClaudeAssistant::applyParams (const juce::var& params)
{
    if (! wirejson::isPlainObject (params))
        return;

    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ! isSynthParameterId (ranged->getParameterID()))
            continue;

        const auto id = ranged->getParameterID();
        if (! params.hasProperty (id))
            continue;
        const auto& value = params[juce::Identifier (id)];

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            // Objects and arrays are skipped. Any other value is matched against the choice names
            // ignoring case, and an unknown name leaves the parameter unchanged.
            if (value.isObject() || value.isArray())
                continue;
            const int index = choice->choices.indexOf (value.toString(), true);
            if (index >= 0)
                animator.animateTo (id, choice->convertTo0to1 ((float) index), true);
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            // Only a JSON true turns a bool on; 1, "true" or any other value present under its ID
            // turns it off.
            animator.animateTo (id, value.isBool() && (bool) value ? 1.0f : 0.0f, true);
        }
        else if (const auto number = wirejson::toFiniteNumber (value))
        {
            const auto& range = ranged->getNormalisableRange();
            // Numbers are clamped to the parameter's range before conversion, so 5 on a 0..1 range
            // animates to 1; values that are not finite numbers are ignored.
            const auto limited = juce::jlimit ((double) range.start, (double) range.end, *number);
            animator.animateTo (id, ranged->convertTo0to1 ((float) limited), false);
        }
    }
}

void ClaudeAssistant::applyGroove (const juce::var& reply)
{
    auto& machine = *drums;

    // An unknown or missing kit name gives -1 and keeps the current kit, and the kit already
    // loaded is not loaded again.
    const int kit = drumkits::kitNames().indexOf (reply["kit"].toString());
    if (kit >= 0 && kit != machine.currentKitIndex.load())
        machine.loadKit (kit);

    // Missing or unusable bars fall back to 1, and setBars runs on every applied groove.
    const int bars = wirejson::toClampedInt (reply["bars"], 1, DrumMachine::maxBars, 1);
    machine.setBars (bars);

    if (auto* swing = apvts.getParameter ("drumSwing"))
    {
        // Swing is clamped to 0..1, and a missing swing animates to 0 instead of keeping the old
        // amount.
        const double amount = wirejson::toFiniteNumber (reply["swing"]).value_or (0.0);
        animator.animateTo ("drumSwing", swing->convertTo0to1 ((float) juce::jlimit (0.0, 1.0, amount)),
                            false);
    }

    // The old pattern is cleared before any track is read, so an applied reply with an empty
    // tracks array leaves an empty groove.
    machine.clearPattern();

    const int steps = bars * DrumMachine::stepsPerBar;
    for (const auto& track : *reply["tracks"].getArray())
    {
        if (! wirejson::isPlainObject (track))
            continue;
        // Pads are 1-based in the reply. Clamping to 0..numPads+1 and then rejecting 0 and
        // numPads+1 drops an out-of-range pad such as 99, instead of moving its hits onto an edge
        // pad.
        const int pad = wirejson::toClampedInt (track["pad"], 0, DrumMachine::numPads + 1, 0);
        const auto* hits = track["hits"].getArray();
        if (hits == nullptr || pad < 1 || pad > DrumMachine::numPads)
            continue;

        for (const auto& hit : *hits)
        {
            if (! wirejson::isPlainObject (hit))
                continue;
            // The same approach works for steps. With steps = 32, step 40 clamps to 32 and is
            // dropped, and a negative step clamps to -1 and is dropped.
            const int step = wirejson::toClampedInt (hit["step"], -1, steps, -1);
            if (step < 0 || step >= steps)
                continue;
            // Velocity defaults to 100 when absent. A present value is clamped to 0..127, and 0
            // clears the cell.
            const int velocity =
                hit.hasProperty ("velocity") ? wirejson::toClampedInt (hit["velocity"], 0, 127, 0) : 100;
            // Roll defaults to 1 and is clamped to 1..4.
            const int roll = hit.hasProperty ("roll") ? wirejson::toClampedInt (hit["roll"], 1, 4, 1) : 1;
            // A later hit on the same pad and step overwrites an earlier one.
            machine.setCell (pad - 1, step,
                             velocity <= 0 ? std::uint16_t (0) : DrumMachine::makeCell (velocity, roll));
        }
    }
}

//==============================================================================
void ClaudeAssistant::runLocalSave (const juce::String& line)
{
    // Drops the first five characters, the command word and its space in "save ...".
    auto s = line.substring (5).trim();

    // Prefixes are stripped in list order, each at most once. "this sound as Lead" loses "this ",
    // then "sound ", then "as ", leaving "Lead".
    for (const auto* prefix : { "this ", "it ", "the ", "current ", "sound ", "preset ", "patch ", "as " })
        if (s.toLowerCase().startsWith (prefix))
            s = s.substring ((int) std::strlen (prefix)).trim();

    struct CategoryWord
    {
        const char* word;
        const char* category;
    };
    // The word after a separator is matched by prefix against this list, so "pads" gives Pad,
    // "effects" gives SFX and "ambience" gives Soundscape.
    static const CategoryWord words[] = { { "bass", "Bass" },
                                          { "pad", "Pad" },
                                          { "arp", "Arpeggio" },
                                          { "seq", "Sequence" },
                                          { "sfx", "SFX" },
                                          { "fx", "SFX" },
                                          { "effect", "SFX" },
                                          { "soundscape", "Soundscape" },
                                          { "ambient", "Soundscape" },
                                          { "instrument", "Instruments" },
                                          { "natural", "Instruments" } };

    juce::String category;
    // Separators are tried in this order, each at its last occurrence, and the first whose
    // following word names a category wins. In "Lead in the Dark as bass", " in " is followed by
    // "the dark as bass", which matches nothing, so " as " gives Bass and the name "Lead in the
    // Dark".
    for (const auto* separator : { " in ", " to ", " under ", " into ", " as a ", " as " })
    {
        const int at = s.toLowerCase().lastIndexOf (separator);
        if (at <= 0)
            continue;

        // Quotes and sentence punctuation are removed, so "as a pad." and "in 'Bass'" still match.
        const auto word =
            s.substring (at + (int) std::strlen (separator)).trim().toLowerCase().removeCharacters ("\"'.!");
        for (const auto& rule : words)
        {
            if (word.startsWith (rule.word))
            {
                category = rule.category;
                break;
            }
        }
        if (category.isNotEmpty())
        {
            // The separator and its category word are cut from the name; if no separator matched,
            // category stays empty and the whole text is the name.
            s = s.substring (0, at).trim();
            break;
        }
    }

    // unquoted removes a surrounding pair of quotes, and any double quotes left inside are removed
    // as well.
    auto name = s.unquoted().trim().removeCharacters ("\"");
    // An empty name gets the time of day, so a save at 14:05:09 is named "My Sound 140509".
    if (name.isEmpty())
        name = "My Sound " + juce::Time::getCurrentTime().formatted ("%H%M%S");

    // The command is echoed as a user line first, so the result line follows it in the chat.
    addMessage (Role::user, line);

    // Precondition: onSavePreset must be set, because it is called here without a check. The reply
    // names the category only when one was parsed.
    if (const auto saved = onSavePreset (name, category))
        addMessage (Role::assistant, "Saved \"" + saved->name + "\"" +
                                         (category.isNotEmpty() ? " in " + saved->category : juce::String()) +
                                         ". Find it under that tab, marked with a star." +
                                         keptNote (name, *saved));
    else
        addMessage (Role::error, "Couldn't save the preset. Check the name and try again.");
}
