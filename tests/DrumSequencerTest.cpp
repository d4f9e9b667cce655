/*
 * Checks the step sequencer's timing through the fixture's runPattern, which calls
 * processPadTriggers, advancePattern and renderVoices for each block. Every pad gets a click
 * sample at level 1, so each hit shows up as one spike at its start sample with a height of 0.5
 * times velocity squared. spikeTimes and spikes read those positions and heights back. The tests
 * cover block-size independence, swing, rolls, bar length, host-timeline sync and the play switch.
 */
#include "DrumTestFixture.h"

#include <cmath>

using drumtest::clickSample;

namespace
{
// 120 BPM at 48 kHz: a sixteenth step is 6000 samples.
constexpr int step = 6000;

// Loads a click onto every pad at full level, so any track's hits can be seen as single spikes.
class DrumSequencer : public drumtest::DrumFixture
{
protected:
    void SetUp() override
    {
        DrumFixture::SetUp();
        for (int p = 0; p < DrumMachine::numPads; ++p)
        {
            drums->setPadSample (p, clickSample());
            setPad (p, "Level", 1.0f);
        }
    }

    // Writes one cell with makeCell. rolls defaults to one, a single hit per step.
    void hit (int track, int s, int velocity = 127, int rolls = 1)
    {
        drums->setCell (track, s, DrumMachine::makeCell (velocity, rolls));
    }
};

// Builds the expected spike times for evenly spaced hits: multiples (6000, 8) gives 0, 6000, ...,
// 42000.
std::vector<int> multiples (int spacing, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back (i * spacing);
    return v;
}
} // namespace

TEST_F (DrumSequencer, StepsFireOnTheirSampleInAnyBlockSize)
{
    drums->setBars (1);
    for (int s = 0; s < 16; ++s)
        hit (0, s);

    // Block sizes of 1, exactly one step, one sample past it and more than two steps make steps
    // land at block starts, block ends and mid-block.
    for (const int blockSize : { 1, 64, 480, 512, 1000, 4096, 6000, 6001, 13000 })
    {
        SCOPED_TRACE (blockSize);
        // prepareToPlay plus one stopped block reset the clock, so each block size starts counting
        // at sample 0.
        drums->prepareToPlay (rate);
        drums->playing = false;
        runPattern (blockSize, blockSize); // stopped: resets the free-running clock
        drums->playing = true;

        const auto out = runPattern (8 * step, blockSize);
        EXPECT_EQ (spikeTimes (out), multiples (step, 8));
    }
}

TEST_F (DrumSequencer, CurrentStepFollowsTheBlockThatHoldsTheStep)
{
    hit (0, 0);
    drums->playing = true;

    runPattern (512, 512);
    EXPECT_EQ (drums->currentStep.load(), 0);
    runPattern (11 * 512, 512); // up to sample 6143: the block 5632..6143 holds step 1 at 6000
    EXPECT_EQ (drums->currentStep.load(), 1);
    // The next block, 6144..6655, holds no new step, so the step shown stays at 1.
    runPattern (512, 512);
    EXPECT_EQ (drums->currentStep.load(), 1);
}

TEST_F (DrumSequencer, FullSwingDelaysOddStepsByAThirtySecond)
{
    drums->setBars (1);
    for (int s = 0; s < 8; ++s)
        hit (0, s);
    // Full swing delays each odd step by a thirty-second, half a step of 3000 samples. Step 1
    // plays at 6000 + 3000 = 9000 and step 3 at 18000 + 3000 = 21000, while even steps stay on the
    // grid.
    set ("drumSwing", 1.0f);
    drums->playing = true;

    // 2999 and 3001 put block edges just before and just after the swung offset.
    for (const int blockSize : { 512, 2999, 3001 })
    {
        SCOPED_TRACE (blockSize);
        drums->playing = false;
        runPattern (blockSize, blockSize);
        drums->playing = true;
        const auto out = runPattern (8 * step, blockSize);
        EXPECT_EQ (spikeTimes (out), (std::vector<int>{ 0, 9000, 12000, 21000, 24000, 33000, 36000, 45000 }));
    }
}

TEST_F (DrumSequencer, RollsRepeatWithinTheStepAtReducedVelocity)
{
    // Four rolls split step 0 into hits 6000 / 4 = 1500 apart. In the expected heights, every roll
    // hit after the first plays at velocity 0.8, which gives 0.64 once squared.
    hit (0, 0, 127, 4);
    hit (1, 4, 127, 0); // high byte 0 counts as one hit
    // Two rolls at velocity 100 on step 8 (sample 48000) fall half a step apart, at 48000 and
    // 51000.
    hit (2, 8, 100, 2);
    drums->playing = true;

    const auto out = runPattern (10 * step, 512);
    const auto hits = spikes (out);
    const float v100 = 100.0f / 127.0f;
    // Velocity squared per hit.
    const std::vector<std::pair<int, float>> expected{
        { 0, 1.0f },
        { 1500, 0.64f },
        { 3000, 0.64f },
        { 4500, 0.64f }, // a sixty-fourth apart
        { 24000, 1.0f }, // single hit
        { 48000, v100 * v100 },
        { 51000, 0.64f * v100 * v100 },
    };
    ASSERT_EQ (hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ (hits[i].first, expected[i].first) << i;
        EXPECT_NEAR (hits[i].second, 0.5f * expected[i].second, 1.0e-4f) << i; // the click is 0.5
    }
}

TEST_F (DrumSequencer, RollOfTheLastStepWrapsIntoTheNextBar)
{
    drums->setBars (1);
    hit (3, 15, 127, 2);
    drums->playing = true;

    const auto out = runPattern (17 * step, 4096);
    // Only step 15 is set, so 17 steps cover its roll at 90000 and 93000, the bar's end at 96000,
    // and the empty step 0 that follows.
    EXPECT_EQ (spikeTimes (out), (std::vector<int>{ 15 * step, 15 * step + 3000 }));
}

TEST_F (DrumSequencer, HostTimelineSetsTheStepAndBarsWrap)
{
    hit (0, 0);
    // Step 16 lies in the second bar, so a trigger on pad 1 shows the host position was mapped
    // there.
    hit (1, 16);

    struct Case
    {
        int bars;
        double beat;
        int expectedStep;
        int expectedPad;
    };
    // Beat 4 is host step 16: with one bar that is pattern step 0 again, with two bars step 16.
    for (const auto& c : { Case{ 1, 4.0, 0, 0 }, Case{ 2, 4.0, 16, 1 }, Case{ 2, 12.0, 16, 1 },
                           Case{ 1, 12.0, 0, 0 }, Case{ 2, 8.0, 0, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.bars << " bars at beat " << c.beat);
        drums->prepareToPlay (rate);
        drums->setBars (c.bars);
        // Trigger counters are compared against their values before the block, since they
        // accumulate across cases.
        const int before0 = drums->triggerCounters[0].load(), before1 = drums->triggerCounters[1].load();

        // One block starting exactly on the host beat: the expected step's pad fires at sample 0
        // and no other pad fires.
        const auto out = runPattern (512, 512, 120.0, true, c.beat);
        EXPECT_EQ (drums->currentStep.load(), c.expectedStep);
        EXPECT_EQ (spikeTimes (out), std::vector<int>{ 0 });
        EXPECT_EQ (drums->triggerCounters[0].load() - before0, c.expectedPad == 0 ? 1 : 0);
        EXPECT_EQ (drums->triggerCounters[1].load() - before1, c.expectedPad == 1 ? 1 : 0);
    }

    // Shortening keeps the hidden step; lengthening brings it back.
    EXPECT_EQ (drums->getCell (1, 16), DrumMachine::makeCell (127, 1));
}

TEST_F (DrumSequencer, HostPositionInsideAStepPlacesTheHitAtItsOffset)
{
    hit (0, 1);
    // Beat 0.2 at 120 BPM: step 1 (beat 0.25) is 0.05 beat = 1200 samples in.
    const auto out = runPattern (2048, 512, 120.0, true, 0.2);
    EXPECT_EQ (spikeTimes (out), std::vector<int>{ 1200 });

    // Tempo scales it: at 60 BPM the same 0.05 beat is 2400 samples.
    const auto slow = runPattern (4096, 1024, 60.0, true, 0.2);
    EXPECT_EQ (spikeTimes (slow), std::vector<int>{ 2400 });
}

TEST_F (DrumSequencer, PlaySwitchRestartsAtStepZero)
{
    drums->setBars (1);
    for (int s = 0; s < 16; ++s)
        hit (0, s);
    drums->playing = true;

    // 10000 samples pass step 1 at 6000 but not step 2 at 12000.
    runPattern (10000, 512);
    EXPECT_EQ (drums->currentStep.load(), 1);

    drums->playing = false;
    EXPECT_TRUE (spikes (runPattern (512, 512)).empty());
    EXPECT_EQ (drums->currentStep.load(), -1);

    drums->playing = true;
    auto out = runPattern (6500, 500);
    EXPECT_EQ (spikeTimes (out), (std::vector<int>{ 0, 6000 }));

    // After the host has played, a stopped host with the switch on starts again from 0.
    runPattern (5000, 500, 120.0, true, 37.3);
    out = runPattern (6500, 500);
    EXPECT_EQ (spikeTimes (out), (std::vector<int>{ 0, 6000 }));
}

TEST_F (DrumSequencer, SyncOffSilencesThePatternWhileTheHostPlays)
{
    hit (0, 0);
    hit (0, 1);
    drums->playing = true;
    // With sync off, host playback must not drive the pattern, so no step sounds and no current
    // step is shown.
    set ("drumSync", 0.0f);

    const auto out = runPattern (2 * step, 512, 120.0, true, 0.0);
    EXPECT_TRUE (spikes (out).empty());
    EXPECT_EQ (drums->currentStep.load(), -1);

    // Host stopped, switch off: nothing either.
    drums->playing = false;
    set ("drumSync", 1.0f);
    EXPECT_TRUE (spikes (runPattern (2 * step, 512)).empty());
    EXPECT_EQ (drums->currentStep.load(), -1);
}

TEST_F (DrumSequencer, BarsAreClamped)
{
    // Bar counts are clamped to 1..8, so 0 becomes 1 and 99 becomes 8.
    drums->setBars (0);
    EXPECT_EQ (drums->getBars(), 1);
    drums->setBars (99);
    EXPECT_EQ (drums->getBars(), 8);

    // Out-of-range cells are ignored rather than written anywhere.
    const auto before = drums->revision.load();
    // Track 16 and step 128 both lie past the last valid index. getCell (15, 127) is the last
    // valid cell, and it must stay empty.
    drums->setCell (16, 0, 1);
    drums->setCell (0, 128, 1);
    EXPECT_EQ (drums->getCell (15, 127), 0);
    EXPECT_EQ (drums->revision.load(), before);
}
