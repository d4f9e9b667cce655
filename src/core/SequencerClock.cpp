#include "core/SequencerClock.h"

#include <algorithm>
#include <cmath>

std::optional<double> SequencerClock::blockStart (std::optional<double> hostBeat, double hostBpm, double bpm,
                                                  int numSamples) noexcept
{
    if (! hostBeat.has_value() || ! std::isfinite (*hostBeat))
    {
        continuing = false;
        return hostBeat;
    }

    const int n = std::max (0, numSamples);
    const double hostBeatsPerSample =
        std::max (0.0, std::isfinite (hostBpm) ? hostBpm : 0.0) / 60.0 / sampleRate;
    const double beatsPerSample = bpm / 60.0 / sampleRate;

    double start = *hostBeat;
    if (hostBpm != bpm && continuing)
    {
        // A host that played on lands where its tempo took it; anything further away than half
        // a block is a relocation.
        const double tolerance = 1.0e-6 + 0.5 * std::max (1, n) * hostBeatsPerSample;
        if (std::abs (*hostBeat - expectedHost) <= tolerance)
            start = nextStart;
    }

    continuing = true;
    expectedHost = *hostBeat + n * hostBeatsPerSample;
    nextStart = start + n * beatsPerSample;
    return start;
}
