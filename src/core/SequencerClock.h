#pragma once

#include <optional>

/** The beat at which the tempo-synced sequencers (drum pattern, arpeggiator) start a block while
    the host plays.

    Inside the tempo range the sequencers run at the host's tempo and this is simply the host's
    beat. Outside it they run at the clamped tempo, so the host's beat moves at a different speed
    from the window each block covers: following it would play steps twice (slow hosts) or skip
    them (fast hosts). There the clock carries on from where the previous block ended while the
    host plays on continuously, and goes back to the host's beat only when the host starts, loops
    or jumps. */
class SequencerClock
{
public:
    /** Stores the rate and forgets the previous block: the next start follows the host. */
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        continuing = false;
    }

    /** The start beat for a block of numSamples. hostBeat is given only while the host plays;
        hostBpm is the tempo it reports, bpm the clamped tempo the sequencers run at. */
    std::optional<double> blockStart (std::optional<double> hostBeat, double hostBpm, double bpm,
                                      int numSamples) noexcept;

private:
    double sampleRate = 44100.0;
    bool continuing = false;
    double nextStart = 0.0;    // where the previous block's window ended
    double expectedHost = 0.0; // the host's beat if it played on from the previous block
};
