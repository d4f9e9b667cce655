// Stands in for libFuzzer where the compiler has none: runs every seed file given (files, or the
// files in folders), then seeded random mutations of them until -max_total_time=S seconds (default
// 5) or -runs=N inputs have passed. Other libFuzzer options are accepted and ignored, so the test
// command is the same under either. A finding aborts, as under libFuzzer.
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace
{
using Input = std::vector<std::uint8_t>;

void mutate (Input& input, const std::vector<Input>& seeds, juce::Random& random)
{
    static const std::uint8_t interesting[] = { 0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, 0x40, 0x10 };
    const int steps = 1 + random.nextInt (4);
    for (int s = 0; s < steps; ++s)
    {
        const auto size = (int) input.size();
        switch (random.nextInt (6))
        {
        case 0: // flip a bit
            if (size > 0)
                input[(size_t) random.nextInt (size)] ^= (std::uint8_t) (1u << random.nextInt (8));
            break;
        case 1: // an interesting byte
            if (size > 0)
                input[(size_t) random.nextInt (size)] = interesting[random.nextInt ((int) sizeof (interesting))];
            break;
        case 2: // insert bytes
            input.insert (input.begin() + random.nextInt (size + 1), (size_t) (1 + random.nextInt (8)),
                          (std::uint8_t) random.nextInt (256));
            break;
        case 3: // remove a range
            if (size > 1)
            {
                const int from = random.nextInt (size);
                const int count = 1 + random.nextInt (std::min (64, size - from));
                input.erase (input.begin() + from, input.begin() + from + count);
            }
            break;
        case 4: // repeat a range
            if (size > 1 && size < 1 << 20)
            {
                const int from = random.nextInt (size);
                const int count = 1 + random.nextInt (std::min (256, size - from));
                const Input piece (input.begin() + from, input.begin() + from + count);
                const int times = 1 + random.nextInt (16);
                for (int t = 0; t < times; ++t)
                    input.insert (input.begin() + from, piece.begin(), piece.end());
            }
            break;
        default: // splice in part of another seed
            if (! seeds.empty())
            {
                const auto& other = seeds[(size_t) random.nextInt ((int) seeds.size())];
                if (! other.empty())
                {
                    const int from = random.nextInt ((int) other.size());
                    const int count = 1 + random.nextInt ((int) other.size() - from);
                    input.insert (input.begin() + random.nextInt (size + 1), other.begin() + from,
                                  other.begin() + from + count);
                }
            }
            break;
        }
    }
}

void addSeed (const juce::File& file, std::vector<Input>& seeds)
{
    juce::MemoryBlock block;
    if (file.loadFileAsData (block))
        seeds.emplace_back (static_cast<const std::uint8_t*> (block.getData()),
                            static_cast<const std::uint8_t*> (block.getData()) + block.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 5.0;
    long long maxRuns = -1;
    std::vector<Input> seeds;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("-max_total_time="))
            seconds = arg.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
        else if (arg.startsWith ("-runs="))
            maxRuns = arg.fromFirstOccurrenceOf ("=", false, false).getLargeIntValue();
        else if (arg.startsWith ("-"))
            continue;
        else if (const juce::File f (juce::File::getCurrentWorkingDirectory().getChildFile (arg)); f.isDirectory())
            for (const auto& child : f.findChildFiles (juce::File::findFiles, false))
                addSeed (child, seeds);
        else
            addSeed (f, seeds);
    }

    long long runs = 0;
    for (const auto& seed : seeds)
    {
        LLVMFuzzerTestOneInput (seed.data(), seed.size());
        ++runs;
    }

    juce::Random random (1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < end && (maxRuns < 0 || runs < maxRuns))
    {
        Input input = seeds.empty() ? Input{} : seeds[(size_t) random.nextInt ((int) seeds.size())];
        mutate (input, seeds, random);
        LLVMFuzzerTestOneInput (input.data(), input.size());
        ++runs;
    }

    std::printf ("Done %lld runs in %.0f second(s)\n", runs, seconds);
    return 0;
}
