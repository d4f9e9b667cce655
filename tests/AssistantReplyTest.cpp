// What comes back from the server: one chat line per outcome, parameters, grooves and saves.
#include "support/AssistantFixture.h"

#include "core/UserFolder.h"
#include "drums/DrumKits.h"

namespace
{
juce::var synthReply (const juce::var& params, bool apply = true, const juce::String& saveName = {},
                      const juce::String& saveCategory = "none")
{
    return object ({ { "reply", "Here you go." },
                     { "apply", apply },
                     { "params", params },
                     { "save_as", object ({ { "name", saveName }, { "category", saveCategory } }) } });
}

juce::var hit (int step, std::optional<int> velocity = 100, std::optional<int> roll = 1)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("step", step);
    if (velocity)
        o->setProperty ("velocity", *velocity);
    if (roll)
        o->setProperty ("roll", *roll);
    return juce::var (o);
}

juce::var track (int pad, const juce::Array<juce::var>& hits)
{
    return object ({ { "pad", pad }, { "hits", hits } });
}

juce::var drumReply (const juce::String& kit, const juce::var& bars, const juce::var& swing,
                     const juce::Array<juce::var>& tracks)
{
    return object ({ { "reply", "A groove." },
                     { "apply", true },
                     { "kit", kit },
                     { "bars", bars },
                     { "swing", swing },
                     { "tracks", tracks } });
}

juce::var errorEnvelope (int status, const juce::String& type, const juce::String& message)
{
    return FakeMessagesApi::entry (
        status,
        object ({ { "type", "error" }, { "error", object ({ { "type", type }, { "message", message } }) } }));
}

juce::var textBlocks (const juce::StringArray& texts, const juce::String& stopReason = "end_turn")
{
    juce::Array<juce::var> content;
    for (const auto& t : texts)
        content.add (
            t == "<tool>"
                ? object (
                      { { "type", "tool_use" }, { "id", "x" }, { "name", "y" }, { "input", object ({}) } })
                : object ({ { "type", "text" }, { "text", t } }));
    return FakeMessagesApi::entry (
        200, object ({ { "type", "message" }, { "content", content }, { "stop_reason", stopReason } }));
}

int countHits (const DrumMachine& drums)
{
    int hits = 0;
    for (const auto& cell : drums.pattern)
        hits += (cell.load() & 0xff) != 0 ? 1 : 0;
    return hits;
}
} // namespace

TEST_F (AssistantFixture, EveryFailureIsOneErrorLineAndLeavesEverythingElse)
{
    const auto ok = synthReply (object ({ { "cutoff", 500 } }));
    struct Case
    {
        juce::var entry;
        juce::String line;
        juce::String problem = {}; // what the status pill then says; empty: "Claude ready"
    };
    const std::vector<Case> cases{
        { errorEnvelope (401, "authentication_error", "invalid x-api-key"),
          "Error 401: Your API key was rejected. Check it in settings (gear icon).", "Key rejected" },
        { errorEnvelope (429, "rate_limit_error", "Number of requests has exceeded your rate limit"),
          "Error 429: Rate limited or out of credit. Wait a moment, or check your Anthropic console. Number "
          "of requests has exceeded your rate limit",
          "Rate limited" },
        { errorEnvelope (500, "api_error", "Internal server error"), "Error 500: Internal server error",
          "Server error" },
        { errorEnvelope (529, "overloaded_error", "Overloaded"), "Error 529: Overloaded", "Overloaded" },
        // Without the envelope's message, the line still says what happened.
        { FakeMessagesApi::rawEntry (500, "<html>Bad gateway</html>"),
          "Error 500: Internal server error (the server returned no details).", "Server error" },
        { FakeMessagesApi::rawEntry (400, "[\"not\", \"an\", \"envelope\"]"),
          "Error 400: Bad request (the server returned no details).", "Request refused" },
        { errorEnvelope (503, "api_error", ""),
          "Error 503: Service unavailable (the server returned no details).", "Server error" },
        { FakeMessagesApi::rawEntry (418, ""),
          "Error 418: The request was refused (the server returned no details).", "Request refused" },
        { FakeMessagesApi::okReply (ok, "refusal"), "Claude declined that request. Try rephrasing it." },
        { FakeMessagesApi::okReply (ok, "max_tokens"), "The reply was cut off. Please try again." },
        { FakeMessagesApi::rawEntry (200, "this is not JSON"),
          "Claude sent an unexpected reply. Please try again." },
        { object ({ { "drop", true } }), "Couldn't reach Claude. Check your internet connection.",
          "No connection" },
    };

    const auto before = snapshot();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        serve ({ c.entry });
        const auto count = assistant.messages.size();
        sendAndWait ("warmer please");

        EXPECT_FALSE (assistant.busy);
        ASSERT_EQ (assistant.messages.size(), count + 2);
        EXPECT_EQ (assistant.messages[count].role, ClaudeAssistant::Role::user);
        EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::error);
        EXPECT_EQ (lastMessage().text, c.line);
        EXPECT_EQ (assistant.problem, c.problem);
        EXPECT_TRUE (assistant.history.isEmpty());
        EXPECT_EQ (processor.presetIndex.load(), -1); // still the Init sound
    }
    settle();
    EXPECT_EQ (snapshot(), before);

    // Nobody listening at all.
    const auto closedUrl = juce::String (server->url());
    server.reset();
    sendAndWait ("anyone there?");
    EXPECT_EQ (lastMessage().text, "Couldn't reach Claude. Check your internet connection.") << closedUrl;
}

TEST_F (AssistantFixture, SynthReplyMovesChoicesAtOnceAndGlidesTheRest)
{
    const int serial = processor.presetSerial.load();
    const auto before = snapshot();
    const auto params = object ({ { "osc1Wave", "triangle" },
                                  { "cutoff", 99999 },
                                  { "resonance", 0.5 },
                                  { "mono", true },
                                  { "arpMode", "Sideways" },
                                  { "pad1Level", -30 },
                                  { "drumVolume", -30 } });
    serve ({ FakeMessagesApi::okReply (synthReply (params)) });
    sendAndWait ("a mellow lead");

    // Choices and switches jump; continuous values are still on their way.
    EXPECT_EQ (plain ("osc1Wave"), 3.0f);
    EXPECT_EQ (plain ("mono"), 1.0f);
    EXPECT_TRUE (processor.animator.isAnimating ("cutoff"));
    EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::assistant);
    EXPECT_EQ (lastMessage().text, "Here you go.");
    EXPECT_EQ (processor.presetIndex.load(), -1);
    EXPECT_EQ (processor.getPresetNameAndCategory().first, "Claude Sound");
    EXPECT_EQ (processor.presetSerial.load(), serial + 1);

    settle();
    EXPECT_FLOAT_EQ (plain ("cutoff"), 20000.0f); // limited to the range
    EXPECT_NEAR (plain ("resonance"), 0.5f, 1e-4f);
    for (const auto* unchanged : { "arpMode", "pad1Level", "drumVolume", "attack", "osc2Wave" })
        EXPECT_EQ (plain (unchanged), before.at (unchanged)) << unchanged;
}

TEST_F (AssistantFixture, TextSplitOverBlocksIsJoinedAndOtherBlocksSkipped)
{
    const auto whole = juce::JSON::toString (synthReply (object ({ { "resonance", 0.25 } })), true);
    const int half = whole.length() / 2;
    serve ({ textBlocks ({ whole.substring (0, half), "<tool>", whole.substring (half) }) });
    sendAndWait ("less resonance");
    settle();
    EXPECT_EQ (lastMessage().text, "Here you go.");
    EXPECT_NEAR (plain ("resonance"), 0.25f, 1e-4f);
    EXPECT_EQ (assistant.history.size(), 2);
}

TEST_F (AssistantFixture, DrumReplyReplacesTheGrooveWithKitBarsAndSwing)
{
    auto& drums = processor.drums;
    drums.setCell (4, 2, DrumMachine::makeCell (90, 1)); // the old groove is replaced whole
    assistant.mode = ClaudeAssistant::Mode::drum;

    const juce::Array<juce::var> tracks{
        track (1, { hit (0), hit (16, std::nullopt, std::nullopt), hit (127, 200, 9), hit (128), hit (-1) }),
        track (2, { hit (4, 0), hit (12, 64, 0), hit (12, 70, 2) }),
        track (0, { hit (1) }),
        track (17, { hit (2) }),
    };
    serve (
        { FakeMessagesApi::okReply (drumReply ("Pop Kit", 12, -0.4, tracks)),
          FakeMessagesApi::okReply (drumReply ("trap kit", 0, 0.3, { track (3, { hit (16), hit (15) }) })) });

    sendAndWait ("a house beat");
    settle();
    EXPECT_EQ (drums.currentKitIndex.load(), 1);
    EXPECT_EQ (drums.getBars(), 8);
    EXPECT_EQ (plain ("drumSwing"), 0.0f);
    EXPECT_EQ (drums.getCell (0, 0), DrumMachine::makeCell (100, 1));
    EXPECT_EQ (drums.getCell (0, 16), DrumMachine::makeCell (100, 1)); // no velocity: 100, no roll: 1
    EXPECT_EQ (drums.getCell (0, 127), DrumMachine::makeCell (127, 4));
    EXPECT_EQ (drums.getCell (1, 4), 0);                              // velocity 0 leaves the step empty
    EXPECT_EQ (drums.getCell (1, 12), DrumMachine::makeCell (70, 2)); // a later hit replaces an earlier one
    EXPECT_EQ (drums.getCell (4, 2), 0);
    EXPECT_EQ (countHits (drums), 4);
    EXPECT_EQ (lastMessage().text, "A groove.");

    // A kit name in the wrong case matches nothing; bars 0 gives one bar and drops step 16.
    const auto kick = drums.getPadSample (0);
    sendAndWait ("simpler");
    settle();
    EXPECT_EQ (drums.currentKitIndex.load(), 1);
    EXPECT_EQ (drums.getPadSample (0), kick);
    EXPECT_EQ (drums.getBars(), 1);
    EXPECT_NEAR (plain ("drumSwing"), 0.3f, 1e-4f);
    EXPECT_EQ (drums.getCell (2, 15), DrumMachine::makeCell (100, 1));
    EXPECT_EQ (countHits (drums), 1);
}

TEST_F (AssistantFixture, KeepOrTheLoadedKitDoesNotReloadIt)
{
    auto& drums = processor.drums;
    assistant.mode = ClaudeAssistant::Mode::drum;
    const auto loaded = drumkits::kitNames()[drums.currentKitIndex.load()];
    serve ({ FakeMessagesApi::okReply (drumReply ("keep", 2, 0, juce::Array<juce::var>())),
             FakeMessagesApi::okReply (drumReply (loaded, 2, 0, juce::Array<juce::var>())) });

    const auto kick = drums.getPadSample (0);
    sendAndWait ("keep the kit");
    sendAndWait ("same kit");
    EXPECT_EQ (drums.getPadSample (0), kick);
}

TEST_F (AssistantFixture, ModelRequestedSavesWaitForTheGlides)
{
    serve ({ FakeMessagesApi::okReply (
                 synthReply (object ({ { "cutoff", 900 } }), true, "  Night Drive ", "Bass")),
             FakeMessagesApi::okReply (synthReply (object ({}), false, "Question Mark", "Pad")),
             FakeMessagesApi::okReply (synthReply (object ({}), false, "Nothing", "none")) });

    sendAndWait ("make a bass and save it");
    EXPECT_EQ (assistant.getPendingSaves(), 1);
    AssistantFixture::runUntil ([] { return false; }, 0.9);
    EXPECT_EQ (assistant.getPendingSaves(), 1); // still gliding: not saved yet
    settle();

    const auto bassFolder = userfolder::presets().getChildFile ("Bass");
    EXPECT_EQ (lastMessage().text, "Saved \"Night Drive\" in Bass.");
    EXPECT_EQ (processor.getPresetNameAndCategory().first, "Night Drive");
    EXPECT_EQ (bassFolder.findChildFiles (juce::File::findFiles, false, "*.vmpreset").size(), 1);

    sendAndWait ("keep this one");
    settle();
    EXPECT_EQ (lastMessage().text, "Saved \"Question Mark\" in Pad.");

    const auto count = assistant.messages.size();
    sendAndWait ("what is resonance?");
    settle();
    EXPECT_EQ (assistant.messages.size(), count + 2);
}

TEST_F (AssistantFixture, SavesFromRepliesAndChatNeverReplaceAPreset)
{
    const auto bassFolder = userfolder::presets().getChildFile ("Bass");
    bassFolder.deleteRecursively();
    ASSERT_TRUE (processor.saveCurrentAsPreset ("Night Drive", "Bass"));
    const auto original = bassFolder.getChildFile ("Night Drive.vmpreset").loadFileAsString();

    serve ({ FakeMessagesApi::okReply (
        synthReply (object ({ { "cutoff", 900 } }), true, "Night Drive", "Bass")) });
    sendAndWait ("make a bass and save it");
    settle();
    EXPECT_EQ (lastMessage().text, "Saved \"Night Drive 2\" in Bass. A preset named \"Night Drive\" already "
                                   "exists, so it was kept and this one is \"Night Drive 2\".");

    assistant.send ("save as Night Drive in bass");
    EXPECT_EQ (lastMessage().text,
               "Saved \"Night Drive 3\" in Bass. Find it under that tab, marked with a star. A preset named "
               "\"Night Drive\" already exists, so it was kept and this one is \"Night Drive 3\".");

    EXPECT_EQ (bassFolder.getChildFile ("Night Drive.vmpreset").loadFileAsString(), original);
    EXPECT_EQ (bassFolder.findChildFiles (juce::File::findFiles, false, "*.vmpreset").size(), 3);
    bassFolder.deleteRecursively();
}

TEST_F (AssistantFixture, MalformedRepliesAreOneLineAndChangeNothing)
{
    const auto nested =
        juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000);
    const auto unusable = juce::String ("Claude sent an unexpected reply. Please try again.");
    struct Case
    {
        const char* what;
        juce::var entry;
        ClaudeAssistant::Mode mode;
    };
    const auto synth = ClaudeAssistant::Mode::synth, drum = ClaudeAssistant::Mode::drum;
    const std::vector<Case> cases{
        { "body is an array", FakeMessagesApi::rawEntry (200, "[{\"type\": \"text\"}]"), synth },
        { "text is an array", textBlocks ({ "[1, 2, 3]" }), synth },
        { "text is not JSON", textBlocks ({ "Sure! Here is a warm pad." }), synth },
        { "no text blocks", textBlocks ({ "<tool>" }), synth },
        { "content is a string", FakeMessagesApi::entry (200, object ({ { "content", "{}" } })), synth },
        { "reply missing", textBlocks ({ R"({"apply": false})" }), synth },
        { "reply not a string", textBlocks ({ R"({"reply": {"a": 1}, "apply": false})" }), synth },
        { "apply is a string",
          textBlocks ({ R"({"reply": "x", "apply": "true", "params": {"cutoff": 300}})" }), synth },
        { "params not an object", textBlocks ({ R"({"reply": "x", "apply": true, "params": [300]})" }),
          synth },
        { "tracks missing", textBlocks ({ R"({"reply": "x", "apply": true, "kit": "Trap Kit", "bars": 4})" }),
          drum },
        { "tracks an object", textBlocks ({ R"({"reply": "x", "apply": true, "tracks": {"pad": 1}})" }),
          drum },
        { "thirty-digit number",
          textBlocks (
              { R"({"reply": "x", "apply": true, "params": {"cutoff": 123456789012345678901234567890}})" }),
          synth },
        { "nested 100000 deep", textBlocks ({ nested }), synth },
        { "body nested 100000 deep", FakeMessagesApi::rawEntry (200, nested), synth },
        { "5 MB of junk", FakeMessagesApi::rawEntry (200, juce::String::repeatedString ("junk ", 1000000)),
          synth },
        { "9 MB reply",
          textBlocks ({ "{\"reply\": \"" + juce::String::repeatedString ("a", 9 * 1024 * 1024) +
                        "\", \"apply\": false}" }),
          synth },
        { "unterminated string", textBlocks ({ R"({"reply": "x, "apply": false})" }), synth },
        { "bad unicode escape", textBlocks ({ R"({"reply": "\u12", "apply": false})" }), synth },
    };

    auto& drums = processor.drums;
    drums.setCell (3, 5, DrumMachine::makeCell (99, 1));
    settle();
    const auto before = snapshot();
    const int revision = drums.revision.load();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        assistant.mode = c.mode;
        serve ({ c.entry });
        const auto count = assistant.messages.size();
        sendAndWait ("go");
        ASSERT_EQ (assistant.messages.size(), count + 2);
        EXPECT_EQ (lastMessage().role, ClaudeAssistant::Role::error);
        EXPECT_EQ (lastMessage().text, unusable);
    }
    settle();
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (drums.revision.load(), revision);
    EXPECT_TRUE (assistant.history.isEmpty());
}

TEST_F (AssistantFixture, OddValuesAreLimitedOrSkippedNeverOutOfRange)
{
    const auto params =
        juce::JSON::parse (R"({"cutoff": 1e308, "resonance": "NaN", "drive": "inf", "attack": -1e300,
        "release": "2.5", "glide": {"a": 1}, "noise": [0.5], "spread": null, "unison": 1e9, "osc1Semi": -1e9,
        "volume": -7.25, "osc2Wave": 3, "mono": "yes", "lfoRate": 1e-320})");
    serve ({ FakeMessagesApi::okReply (synthReply (params)) });
    const auto before = snapshot();
    sendAndWait ("extreme");
    settle();

    EXPECT_FLOAT_EQ (plain ("cutoff"), 20000.0f);
    EXPECT_FLOAT_EQ (plain ("attack"), 0.001f);
    EXPECT_NEAR (plain ("release"), 2.5f, 1e-3f);
    EXPECT_EQ (plain ("unison"), 7.0f);
    EXPECT_EQ (plain ("osc1Semi"), -24.0f);
    EXPECT_NEAR (plain ("volume"), -7.25f, 1e-3f);
    EXPECT_NEAR (plain ("lfoRate"), 0.05f, 1e-4f);
    EXPECT_EQ (plain ("mono"), 0.0f);
    for (const auto* unchanged : { "resonance", "drive", "glide", "noise", "spread", "osc2Wave" })
        EXPECT_EQ (plain (unchanged), before.at (unchanged)) << unchanged;

    // Every parameter inside its range.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto v = ranged->convertFrom0to1 (ranged->getValue());
            EXPECT_TRUE (std::isfinite (v) && v >= ranged->getNormalisableRange().start &&
                         v <= ranged->getNormalisableRange().end)
                << ranged->getParameterID();
        }
}

TEST_F (AssistantFixture, HugeGroovesStayInsideThePattern)
{
    assistant.mode = ClaudeAssistant::Mode::drum;
    juce::Array<juce::var> tracks;
    for (int pad = -2; pad <= 20; ++pad)
    {
        juce::Array<juce::var> hits;
        for (int i = 0; i < 10000 / 23; ++i)
            hits.add (hit ((i * 37 + pad) % 300 - 100, (i % 300) - 50, i % 9 - 2));
        tracks.add (track (pad, hits));
    }
    serve ({ FakeMessagesApi::okReply (drumReply ("Acoustic Kit", 1e12, 1e12, tracks)) });
    sendAndWait ("everything everywhere");
    settle();

    EXPECT_EQ (lastMessage().text, "A groove.");
    EXPECT_EQ (processor.drums.getBars(), 8);
    EXPECT_FLOAT_EQ (plain ("drumSwing"), 1.0f);
    for (int pad = 0; pad < 16; ++pad)
        for (int step = 0; step < DrumMachine::maxSteps; ++step)
        {
            const auto cell = processor.drums.getCell (pad, step);
            const int velocity = cell & 0xff, roll = cell >> 8;
            ASSERT_TRUE (cell == 0 || (velocity >= 1 && velocity <= 127 && roll >= 1 && roll <= 4))
                << pad << " " << step;
        }
    EXPECT_GT (countHits (processor.drums), 500);
}
