/*
 * Checks how DrumMachine fills its pads from the built-in kits. Construction loads kit 2 onto
 * every pad. loadKit and setBuiltinSound clamp their kit and row numbers. A kit load swaps only
 * the samples, leaving pad parameters and the pattern untouched. A loaded sound reaches the bus at
 * its finish level. Each test uses DrumFixture's host, its drums instance and its helpers (setPad,
 * renderVoices), so the numbers below assume the fixture's 48 kHz rate.
 */
#include "DrumTestFixture.h"
#include "support/AudioAnalysis.h"

#include "drums/DrumKits.h"

namespace
{
// Adds nothing to DrumFixture; the subclass only gives these tests their own suite name.
class DrumKitLoading : public drumtest::DrumFixture
{
};
} // namespace

TEST_F (DrumKitLoading, ConstructionLoadsTheTrapKitOntoEveryPad)
{
    // A second machine on the fixture host's parameters, built here so its state straight after
    // construction is read before any call changes it.
    const DrumMachine fresh (host.parameters);

    EXPECT_EQ (fresh.currentKitIndex, 2);
    EXPECT_EQ (fresh.currentKitName, "Trap Kit");
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        const auto sample = fresh.getPadSample (pad);
        ASSERT_NE (sample, nullptr) << pad;
        EXPECT_EQ (sample->name, drumkits::soundName (2, pad));
        EXPECT_EQ (fresh.getPadName (pad), drumkits::soundName (2, pad));
        EXPECT_EQ (sample->builtinKit, 2);
        EXPECT_EQ (sample->builtinSound, pad);
        EXPECT_TRUE (sample->file.isEmpty());
        EXPECT_EQ (sample->sampleRate, 48000.0);
        ASSERT_EQ (sample->peaks.size(), (size_t) DrumMachine::peakCount);
        EXPECT_GT (*std::max_element (sample->peaks.begin(), sample->peaks.end()), 0.5f);
    }
    // 105600 samples is 2.2 s at 48000 Hz.
    EXPECT_EQ (fresh.getPadSample (0)->buffer.getNumSamples(), 105600); // 808 Kick, 2.2 s
}

TEST_F (DrumKitLoading, KitLoadsAreBitIdenticalAndClampTheKitNumber)
{
    drums->loadKit (0);
    // Kit 0's samples are kept so the reload through the clamped call below can be compared with
    // them pointer by pointer and sample by sample.
    std::vector<DrumMachine::SamplePtr> first;
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        first.push_back (drums->getPadSample (pad));

    drums->loadKit (1);
    EXPECT_EQ (drums->currentKitName, "Pop Kit");
    EXPECT_EQ (drums->getPadName (15), "Woodblock");

    // -3 clamps to kit 0, and the revision must rise by at least one per pad, so each pad's
    // replacement is counted.
    const auto revisionBefore = drums->revision.load();
    drums->loadKit (-3);
    EXPECT_GE (drums->revision.load(), revisionBefore + DrumMachine::numPads);
    EXPECT_EQ (drums->currentKitIndex, 0);
    EXPECT_EQ (drums->currentKitName, "Acoustic Kit");
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
    {
        const auto again = drums->getPadSample (pad);
        // A different pointer with identical samples shows the kit is rendered again, and
        // rendering is deterministic.
        EXPECT_NE (again, first[(size_t) pad]); // a fresh sample ...
        EXPECT_TRUE (analysis::sameSamples (again->buffer, first[(size_t) pad]->buffer))
            << pad; // ... with the same bits
        EXPECT_EQ (again->name, first[(size_t) pad]->name);
    }

    // 7 clamps to the last kit, 2, whose pad 0 is the 808 Kick.
    drums->loadKit (7);
    EXPECT_EQ (drums->currentKitIndex, 2);
    EXPECT_EQ (drums->getPadName (0), "808 Kick");
}

TEST_F (DrumKitLoading, SingleBuiltinSoundsMapOutOfRangeRowsToTheLastRow)
{
    drums->loadKit (0);
    const auto revisionBefore = drums->revision.load();

    // Row 20 is past the last row, so it maps to row 15 of kit 1, the Woodblock, and the pad's
    // buffer equals a direct render of (1, 15).
    drums->setBuiltinSound (3, 1, 20);
    auto sample = drums->getPadSample (3);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->name, "Woodblock");
    EXPECT_EQ (sample->builtinKit, 1);
    EXPECT_EQ (sample->builtinSound, 15);
    EXPECT_TRUE (analysis::sameSamples (sample->buffer, drumkits::render (1, 15)));
    EXPECT_GT (drums->revision.load(), revisionBefore);

    // A negative sound plays row 15 too, and carries that row's name and number.
    drums->setBuiltinSound (4, 2, -1);
    // Row -1 also lands on row 15; in kit 2 that row is the Punch Kick.
    EXPECT_EQ (drums->getPadName (4), "Punch Kick");
    EXPECT_EQ (drums->getPadSample (4)->builtinSound, 15);

    // Any kit number other than 1 and 2 is the Acoustic Kit.
    drums->setBuiltinSound (5, 9, 13);
    // Kit 9 falls back to kit 0, whose row 13 is the Finger Snap.
    EXPECT_EQ (drums->getPadName (5), "Finger Snap");
    EXPECT_EQ (drums->getPadSample (5)->builtinKit, 0);

    // A single sound is not a kit change; pads outside 0..15 are ignored.
    EXPECT_EQ (drums->currentKitIndex, 0);
    // Both pad numbers are out of range; if either were taken as pad 0, pad 0 would no longer be
    // kit 0's Kick.
    drums->setBuiltinSound (16, 2, 0);
    drums->setBuiltinSound (-1, 2, 0);
    EXPECT_EQ (drums->getPadName (0), "Kick");
}

TEST_F (DrumKitLoading, KitLoadLeavesMixerAndPatternAlone)
{
    // setPad numbers pads from 0, while the parameter IDs checked below count from 1, so pad 0 is
    // pad1Level and pad 2 is pad3Mute.
    setPad (0, "Level", 0.3f);
    setPad (2, "Mute", 1.0f);
    drums->setCell (1, 4, DrumMachine::makeCell (100, 2));
    drums->setBars (3);

    drums->loadKit (1);

    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad1Level")->load(), 0.3f);
    EXPECT_FLOAT_EQ (host.parameters.getRawParameterValue ("pad3Mute")->load(), 1.0f);
    EXPECT_EQ (drums->getCell (1, 4), DrumMachine::makeCell (100, 2));
    EXPECT_EQ (drums->getBars(), 3);
}

TEST_F (DrumKitLoading, LoadedKitPlaysAtItsFinishLevel)
{
    drums->loadKit (2);
    setPad (13, "Level", 1.0f);

    // The snap peaks at 0.9 in the sample: at full level and velocity a centred pad plays it at
    // 0.9 on each side, which the bus soft clip bends to 0.8 + 0.2 tanh(0.5).
    drums->startVoice (13, 1.0f, 0);
    // 14400 samples is the whole snap (0.3 s), so its 0.9 peak is inside the rendered window; 0.8
    // + 0.2 tanh(0.5) comes to about 0.892.
    const auto out = renderVoices (14400);
    const auto expected = 0.8f + 0.2f * std::tanh (0.5f);
    EXPECT_NEAR (out.getMagnitude (0, 0, out.getNumSamples()), expected, 0.01f);
    EXPECT_NEAR (out.getMagnitude (1, 0, out.getNumSamples()), expected, 0.01f);
}
