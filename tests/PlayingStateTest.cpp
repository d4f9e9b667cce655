// MPE and the tuning in the saved instance state: written only when in use, restored whole or
// not at all.
#include "PluginStateTestSupport.h"

#include "core/Parameters.h"

#include <gtest/gtest.h>

using namespace statetest;

namespace
{
// A scale text with a name line, a count of 24, then 23 cent values 50 apart and 2/1 as the last
// degree. The first line is the name checked after restore.
const juce::String quarterTones =
    "24 equal\n24\n"
    "50.0\n100.0\n150.0\n200.0\n250.0\n300.0\n350.0\n400.0\n450.0\n500.0\n550.0\n"
    "600.0\n650.0\n700.0\n750.0\n800.0\n850.0\n900.0\n950.0\n1000.0\n1050.0\n1100.0\n"
    "1150.0\n2/1\n";
// A keyboard map text, paired with quarterTones so the restore can be checked against both texts
// verbatim.
const juce::String at432 = "! A = 432\n0\n0\n127\n60\n69\n432.0\n0\n";

// source is the instance that gets saved, and target is the one that restores its state.
struct PlayingStateTest : StateFixture
{
    VelmoraProcessor source, target;
};
} // namespace

TEST_F (PlayingStateTest, UnusedLeavesNoTraceAndUsedRoundTrips)
{
    {
        // A fresh instance at defaults must write no MPE or TUNING element and no expression
        // parameter entries.
        const auto xml = unwrap (save (source));
        EXPECT_EQ (xml->getChildByName ("MPE"), nullptr);
        EXPECT_EQ (xml->getChildByName ("TUNING"), nullptr);
        for (const auto& id : params::expressionParameterIds())
            EXPECT_EQ (xml->getChildByAttribute ("id", id), nullptr) << id;
    }

    source.mpeEnabled = true;
    // setTuning returns an error text, which is empty on success.
    ASSERT_TRUE (source.setTuning (quarterTones, at432).isEmpty());
    auto* depth = source.parameters.getParameter ("mpeSlideCutoff");
    // setValueNotifyingHost takes a normalised value, so 0.9 is read back with getValue and not in
    // plain units.
    depth->setValueNotifyingHost (0.9f);
    const auto state = save (source);

    target.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (target.mpeEnabled.load());
    EXPECT_EQ (target.getTuningTexts().scale, quarterTones);
    EXPECT_EQ (target.getTuningTexts().keyboardMap, at432);
    EXPECT_EQ (target.getTuningName(), "24 equal");
    EXPECT_FLOAT_EQ (target.parameters.getParameter ("mpeSlideCutoff")->getValue(), 0.9f);
    // Saving the restored instance must give the same bytes, so nothing is lost or reordered in
    // the round trip.
    EXPECT_EQ (save (target), state);

    // A project saved without them turns both off again.
    VelmoraProcessor plain;
    const auto plainState = save (plain);
    // Restoring a state that lacks these elements must reset them. It must not keep what target
    // had before.
    target.setStateInformation (plainState.getData(), (int) plainState.getSize());
    EXPECT_FALSE (target.mpeEnabled.load());
    EXPECT_TRUE (target.getTuningTexts().scale.isEmpty());
    EXPECT_FLOAT_EQ (target.parameters.getParameter ("mpeSlideCutoff")->getValue(),
                     target.parameters.getParameter ("mpeSlideCutoff")->getDefaultValue());
    EXPECT_EQ (save (target), plainState);
}

TEST_F (PlayingStateTest, HostileTuningDataFallsBackToStandardTuningAndKeepsTheRest)
{
    // Only a scale is set here. The empty keyboard map is itself one of the states that must
    // survive the cases.
    ASSERT_TRUE (source.setTuning (quarterTones, {}).isEmpty());
    source.mpeEnabled = true;
    const auto good = save (source);

    // Each case damages the TUNING element in one way. The scale cases include unparseable text,
    // control bytes, an oversized text, an absurd degree count and a zero ratio; the others alter
    // the keyboard map or drop the scale.
    const std::pair<const char*, std::function<void (juce::XmlElement&)>> cases[] = {
        { "scale that is not one", [] (juce::XmlElement& t) { t.setAttribute ("scale", "12\nabc\n"); } },
        { "binary scale",
          [] (juce::XmlElement& t) { t.setAttribute ("scale", juce::String ("a\n1\n2/1\x02\x03")); } },
        { "huge scale", [] (juce::XmlElement& t)
          { t.setAttribute ("scale", "a\n1\n2/1\n" + juce::String::repeatedString ("!", 400000)); } },
        { "absurd length", [] (juce::XmlElement& t) { t.setAttribute ("scale", "a\n2000000000\n100.0\n"); } },
        { "zero ratio", [] (juce::XmlElement& t) { t.setAttribute ("scale", "a\n1\n0/1\n"); } },
        { "bad keyboard map", [] (juce::XmlElement& t) { t.setAttribute ("keyboardMap", "12\n0\n300\n"); } },
        { "reference key without a degree",
          [] (juce::XmlElement& t) { t.setAttribute ("keyboardMap", "2\n0\n127\n60\n61\n440\n0\n0\nx\n"); } },
        { "no scale at all", [] (juce::XmlElement& t) { t.removeAttribute ("scale"); } },
    };

    for (const auto& c : cases)
    {
        const auto* name = c.first;
        const auto& change = c.second;
        // The same edit sets presetName, so each case also proves that the rest of the state was
        // restored while the tuning was rejected.
        const auto state = edited (good,
                                   [&] (juce::XmlElement& root)
                                   {
                                       change (*root.getChildByName ("TUNING"));
                                       root.setAttribute ("presetName", "Kept");
                                   });
        // target gets a tuning again before each restore, so an empty scale afterwards can only
        // come from the restore falling back.
        ASSERT_TRUE (target.setTuning (quarterTones, {}).isEmpty());
        target.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_TRUE (target.getTuningTexts().scale.isEmpty()) << name;
        EXPECT_EQ (target.getTuningName(), "Standard tuning") << name;
        EXPECT_TRUE (target.mpeEnabled.load()) << name;
        EXPECT_EQ (target.presetName, "Kept") << name;
        // The fallback must not be written back as a TUNING element.
        EXPECT_EQ (unwrap (save (target))->getChildByName ("TUNING"), nullptr) << name;
    }

    // An MPE element that does not say "on" is off.
    const auto odd = edited (good, [] (juce::XmlElement& root)
                             { root.getChildByName ("MPE")->setAttribute ("on", "yes"); });
    // The MPE element still exists, but its value is "yes", and only "on" turns MPE on.
    target.setStateInformation (odd.getData(), (int) odd.getSize());
    EXPECT_FALSE (target.mpeEnabled.load());
}
