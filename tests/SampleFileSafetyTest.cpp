// Pad samples come from strangers. Hand-made files of a few hundred bytes that used to hang the
// framework's readers, grow their metadata to gigabytes, overflow the stack or allocate for
// seconds of audio they do not hold: each is refused, or loads only the audio it really has.

#include "DrumTestFixture.h"
#include "drums/SampleFile.h"
#include "support/TestFiles.h"

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

// Appends the 32 bits low byte first, as RIFF stores integers: 0x12345678 becomes 78 56 34 12.
void put32le (Bytes& b, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((juce::uint8) (v >> (8 * i)));
}

// Keeps only the low 16 bits, low byte first, so a value of 0x10005 is written as 05 00.
void put16le (Bytes& b, juce::uint32 v)
{
    b.push_back ((juce::uint8) v);
    b.push_back ((juce::uint8) (v >> 8));
}

// Most significant byte first, the order AIFF uses for its integers.
void put32be (Bytes& b, juce::uint32 v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back ((juce::uint8) (v >> (8 * i)));
}

// Keeps the low 16 bits, high byte first.
void put16be (Bytes& b, juce::uint32 v)
{
    b.push_back ((juce::uint8) (v >> 8));
    b.push_back ((juce::uint8) v);
}

// One chunk of a RIFF or AIFF container; the id is written as given, so it must be exactly four
// characters.
struct Chunk
{
    std::string id;
    Bytes body;
    std::optional<juce::uint32> declaredSize; // a lie about the body's size
};

// Lays out the form id, a size field, the form type, then each chunk as id, size and body, and
// last patches the size. For a WAV with a 16-byte fmt chunk and a 20-byte data chunk the file is
// 12 + 24 + 28 = 64 bytes and the size field holds 56.
Bytes container (const char* form, const char* type, const std::vector<Chunk>& chunks, bool bigEndian)
{
    Bytes b (form, form + 4);
    auto put32 = [&] (juce::uint32 v) { bigEndian ? put32be (b, v) : put32le (b, v); };
    // A placeholder, because the real size is known only once every chunk is written.
    put32 (0);
    b.insert (b.end(), type, type + 4);
    for (const auto& c : chunks)
    {
        b.insert (b.end(), c.id.begin(), c.id.end());
        // A declared size is written as it stands, so the header can claim far more or far less
        // than the body that follows.
        put32 (c.declaredSize.value_or ((juce::uint32) c.body.size()));
        b.insert (b.end(), c.body.begin(), c.body.end());
        // An odd body gets a pad byte so the next chunk starts on an even offset; the size field
        // does not count that byte.
        if (c.body.size() % 2 != 0)
            b.push_back (0);
    }
    // The total leaves out the first 8 bytes, which are the form id and the size field itself.
    const auto size = (juce::uint32) (b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (4 + i)] = (juce::uint8) (bigEndian ? size >> (8 * (3 - i)) : size >> (8 * i));
    return b;
}

// Builds a 16-byte WAV format chunk. Block align is channels times bits over 8, so 2 channels of
// 12 bits give 3 bytes per frame, and 2 channels of 16 bits at 44100 Hz give a byte rate of
// 176400.
Chunk fmtChunk (int channels, juce::uint32 rate, int bits, int tag = 1)
{
    Bytes f;
    put16le (f, (juce::uint32) tag);
    put16le (f, (juce::uint32) channels);
    put32le (f, rate);
    put32le (f, rate * (juce::uint32) (channels * bits / 8));
    put16le (f, (juce::uint32) (channels * bits / 8));
    put16le (f, (juce::uint32) bits);
    return { "fmt ", f, {} };
}

/** `frames` of 16-bit audio holding a rising ramp (never silent), per channel. */
Chunk pcmData (int frames, int channels, std::optional<juce::uint32> declared = {})
{
    // Each frame takes 2 bytes per channel, and every channel of frame i holds 1000 + 10 * i, so
    // frame 299 holds 3990.
    Bytes d;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            put16le (d, (juce::uint32) (1000 + 10 * i));
    // When a declared size is given, it replaces the real one in the chunk header.
    return { "data", d, declared };
}

Bytes wav (std::vector<Chunk> chunks)
{
    return container ("RIFF", "WAVE", chunks, false);
}

// Builds an AIFF COMM chunk: channels, frame count and bits, then the rate as an 80-bit extended
// float.
Chunk commChunk (int channels, juce::uint32 frames, int bits, double rate)
{
    Bytes c;
    put16be (c, (juce::uint32) channels);
    put32be (c, frames);
    put16be (c, (juce::uint32) bits);
    // 80-bit extended: exponent, then the 64-bit mantissa with its top bit set.
    int exponent = 0;
    const double mantissa = std::frexp (rate, &exponent); // rate = mantissa * 2^exponent, 0.5 <= m < 1
    // 16383 is the format's exponent bias. One is taken off because frexp's mantissa lies in [0.5,
    // 1) while the stored mantissa has an explicit integer bit. For 44100 Hz frexp gives exponent
    // 16, so 16398 is written.
    put16be (c, (juce::uint32) (16383 + exponent - 1));
    // Scaling by 2^64 puts the mantissa in [2^63, 2^64), so it fits in 64 bits with its top bit
    // set.
    const auto m = (juce::uint64) std::ldexp (mantissa, 64);
    put32be (c, (juce::uint32) (m >> 32));
    put32be (c, (juce::uint32) m);
    return { "COMM", c, {} };
}

// Builds an SSND chunk whose ramp runs across every interleaved sample, not per frame as in
// pcmData.
Chunk ssndChunk (int frames, int channels)
{
    Bytes s;
    // Offset and block size are both zero, so the audio starts right after them.
    put32be (s, 0);
    put32be (s, 0);
    for (int i = 0; i < frames * channels; ++i)
        put16be (s, (juce::uint32) (1000 + 10 * i));
    return { "SSND", s, {} };
}

/** MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz (417 bytes each), silent. `mode` is the
    fourth header byte: 0x00 stereo, 0x50 joint stereo with intensity stereo. */
Bytes mp3Frames (int count, juce::uint8 mode)
{
    Bytes b;
    for (int f = 0; f < count; ++f)
    {
        const juce::uint8 header[] = { 0xff, 0xfb, 0x90, mode };
        b.insert (b.end(), header, header + 4);
        // The zeros complete each frame at 417 bytes, which is 144 * 128000 / 44100 rounded down
        // for an unpadded frame.
        b.resize (b.size() + 413, 0);
    }
    return b;
}

// A little-endian entry count followed by extraBytes zeros, so the count can claim far more
// entries than the body holds.
Bytes countedChunkBody (juce::uint32 count, int extraBytes)
{
    Bytes b;
    put32le (b, count);
    b.resize (b.size() + (size_t) extraBytes, 0);
    return b;
}

// Each test gets its own fresh temporary folder, which is removed with everything written into it
// when the test ends.
struct SampleFiles : drumtest::DrumFixture
{
    void SetUp() override
    {
        DrumFixture::SetUp();
        folder = createUniqueTempFolder ("velmora-hostile-samples");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A failed write is only recorded, and the file is still returned so the test goes on to the
    // load.
    juce::File write (const juce::String& name, const Bytes& bytes)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    juce::File folder;
};
} // namespace

// Every case is loaded onto pad 5 and must be refused, and the pad must still hold the sample set
// just before.
TEST_F (SampleFiles, HostileHeadersAreRefusedAndThePadKept)
{
    // The bext chunk claims 0x7fffffff bytes but holds only 64, and the real data chunk comes
    // right after it.
    const Bytes bigChunk =
        wav ({ fmtChunk (1, 44100, 16), { "bext", Bytes (64, 0), 0x7fffffffu }, pcmData (10, 1) });

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The cases cover channel counts and rates out of range, a format that is missing or unusable,
    // non-PCM encodings, files too short or not RIFF at all, MP3 frames using intensity stereo,
    // and valid WAV bytes under an extension the loader does not take.
    const std::vector<Case> cases{
        { "1441 channels.wav", wav ({ fmtChunk (1441, 44100, 16), pcmData (4, 1441) }) },
        { "nine channels.wav", wav ({ fmtChunk (9, 44100, 16), pcmData (4, 9) }) },
        { "768 kHz.wav", wav ({ fmtChunk (2, 768000, 16), pcmData (10, 2, 0x40000000u) }) },
        { "zero rate.wav", wav ({ fmtChunk (1, 0, 16), pcmData (10, 1) }) },
        { "bext of 2 GB.wav", bigChunk },
        { "no format.wav", wav ({ pcmData (10, 1) }) },
        { "odd block.wav", wav ({ fmtChunk (2, 44100, 12), pcmData (10, 2) }) },
        { "ADPCM.wav", wav ({ fmtChunk (1, 44100, 16, 2), pcmData (10, 1) }) },
        { "text.wav", Bytes (100, 'a') },
        { "short.wav", Bytes{ 'R', 'I', 'F', 'F' } },
        { "2000 channels.aiff",
          container ("FORM", "AIFF", { commChunk (2000, 4, 16, 44100.0), ssndChunk (4, 2000) }, true) },
        { "1 MHz.aiff", container ("FORM", "AIFF", { commChunk (1, 4, 16, 1.0e6), ssndChunk (4, 1) }, true) },
        { "rate of 1e30.aiff",
          container ("FORM", "AIFF", { commChunk (1, 4, 16, 1.0e30), ssndChunk (4, 1) }, true) },
        { "intensity stereo.mp3", mp3Frames (40, 0x50) },
        { "intensity after junk.mp3",
          []
          {
              // Forty plain frames come first, so only the frames past the junk use intensity
              // stereo, and the load must still be refused.
              auto b = mp3Frames (40, 0x00);
              b.resize (b.size() + 100, 0x55); // the decoder searches on through this
              const auto more = mp3Frames (3, 0x50);
              b.insert (b.end(), more.begin(), more.end());
              return b;
          }() },
        { "no frames.mp3", Bytes (1000, 0) },
        { "wav bytes.txt", wav ({ fmtChunk (1, 44100, 16), pcmData (10, 1) }) },
    };

    // A known sample is put on the pad before each attempt, to show that a refused load leaves it
    // untouched.
    const auto before = drumtest::constantSample (100, 0.25f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The sample is set again before every case, so one case's result cannot carry into the
        // next.
        drums->setPadSample (5, before);
        // The file takes the case's name, so its extension decides which format the loader tries.
        EXPECT_FALSE (drums->loadSample (5, write (c.name, c.bytes)));
        EXPECT_EQ (drums->getPadSample (5), before);
    }
}

// Each absurd metadata chunk sits between fmt and data, and the 300 frames after it must still
// load in full.
TEST_F (SampleFiles, MetadataChunksAreNeverParsedSoAbsurdOnesCostNothing)
{
    // Each would make the framework's reader allocate gigabytes or recurse off the stack; none of
    // them is read, so the audio loads as if they were not there.
    struct Case
    {
        const char* name;
        Chunk chunk;
    };
    const std::vector<Case> cases{
        { "cue", { "cue ", countedChunkBody (0x0fffffffu, 24), {} } },
        { "smpl",
          { "smpl",
            []
            {
                // 28 zero bytes place the loop count at offset 28 of the smpl body.
                Bytes b (28, 0);
                put32le (b, 0x0fffffffu); // loop count
                put32le (b, 0);
                return b;
            }(),
            {} } },
        { "iXML",
          { "iXML",
            []
            {
                // Opening tags that are never closed, each one nesting a level deeper.
                const auto text = repeated ("<a>", 200000);
                return Bytes (text.begin(), text.end());
            }(),
            {} } },
        { "LIST",
          { "LIST",
            []
            {
                // An adtl list holding one labl sub-chunk whose header claims 0x7ffffff0 bytes,
                // with nothing after it.
                Bytes b{ 'a', 'd', 't', 'l' };
                b.insert (b.end(), { 'l', 'a', 'b', 'l' });
                put32le (b, 0x7ffffff0u);
                return b;
            }(),
            {} } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The chunk lies between fmt and data, so any reader must get past it to reach the audio.
        const auto file = write (juce::String (c.name) + ".wav",
                                 wav ({ fmtChunk (1, 44100, 16), c.chunk, pcmData (300, 1) }));
        // ASSERT stops the case before the pad's sample is used if the load failed.
        ASSERT_TRUE (drums->loadSample (0, file));
        const auto s = drums->getPadSample (0);
        EXPECT_EQ (s->buffer.getNumSamples(), 300);
        // Frame 299 holds 3990, read back as 3990 / 32768, about 0.1218, so the last frame arrives
        // with its value intact.
        EXPECT_NEAR (s->buffer.getSample (0, 299), (1000 + 10 * 299) / 32768.0f, 1.0e-6f);
    }

    // AIFF markers with an absurd count, likewise.
    Bytes marks;
    // A marker count of 65535, followed by only 62 bytes of filler.
    put16be (marks, 0xffff);
    marks.resize (64, 0x7f);
    const auto aiff = write (
        "marks.aiff",
        container ("FORM", "AIFF",
                   { commChunk (1, 300, 16, 44100.0), { "MARK", marks, {} }, ssndChunk (300, 1) }, true));
    ASSERT_TRUE (drums->loadSample (1, aiff));
    EXPECT_EQ (drums->getPadSample (1)->buffer.getNumSamples(), 300);
    EXPECT_EQ (drums->getPadSample (1)->sampleRate, 44100.0);
}

TEST_F (SampleFiles, LengthIsWhatTheFileHoldsNotWhatItsHeaderClaims)
{
    // A 140-byte file claiming a gigabyte of 192 kHz stereo: 10 frames come in, not 20 seconds.
    const auto claim = write ("claims.wav", wav ({ fmtChunk (2, 192000, 16), pcmData (10, 2, 0x40000000u) }));
    // The data chunk claims 0x40000000 bytes but holds 40, which is ten frames of two 16-bit
    // channels.
    ASSERT_TRUE (drums->loadSample (0, claim));
    EXPECT_EQ (drums->getPadSample (0)->buffer.getNumSamples(), 10);
    EXPECT_EQ (drums->getPadSample (0)->sampleRate, 192000.0);

    // A recording cut short mid-frame keeps its whole frames.
    auto cut = wav ({ fmtChunk (2, 48000, 16), pcmData (100, 2, 4 * 1000) });
    // The data chunk declares 4000 bytes and holds 400. Dropping the last byte leaves 399: 99
    // whole 4-byte frames, plus 3 bytes that are discarded.
    cut.pop_back();
    ASSERT_TRUE (drums->loadSample (1, write ("cut.wav", cut)));
    EXPECT_EQ (drums->getPadSample (1)->buffer.getNumSamples(), 99);

    // The same for AIFF.
    auto aiff =
        container ("FORM", "AIFF", { commChunk (1, 0x7fffffff, 16, 44100.0), ssndChunk (50, 1) }, true);
    // COMM claims 0x7fffffff frames, while SSND holds 50 samples.
    ASSERT_TRUE (drums->loadSample (2, write ("claims.aiff", aiff)));
    EXPECT_EQ (drums->getPadSample (2)->buffer.getNumSamples(), 50);
}

TEST_F (SampleFiles, AnMp3WithoutIntensityStereoStillLoads)
{
    // Forty frames of 1152 samples each would give 46080; the check asks only for more than 30
    // frames' worth, which is 34560.
    ASSERT_TRUE (drums->loadSample (0, write ("silence.mp3", mp3Frames (40, 0x00))));
    const auto s = drums->getPadSample (0);
    EXPECT_EQ (s->sampleRate, 44100.0);
    EXPECT_GT (s->buffer.getNumSamples(), 30 * 1152);
    // Every frame body is zero, so every decoded sample must be exactly zero.
    EXPECT_EQ (s->buffer.getMagnitude (0, s->buffer.getNumSamples()), 0.0f);
}

TEST_F (SampleFiles, NotANumberAndInfinityLoadAsSilence)
{
    const float values[] = { 0.5f,
                             std::numeric_limits<float>::quiet_NaN(),
                             -0.25f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             0.125f };
    Bytes data;
    for (const auto v : values)
    {
        juce::uint32 bits;
        // memcpy takes the float's IEEE bits, and put32le writes them little-endian whatever the
        // host byte order.
        std::memcpy (&bits, &v, 4);
        put32le (data, bits);
    }

    // Format tag 3 marks 32-bit float samples, and the data chunk holds exactly the six values.
    const auto file = write ("nan.wav", wav ({ fmtChunk (1, 48000, 32, 3), { "data", data, {} } }));
    ASSERT_TRUE (drums->loadSample (0, file));
    const auto& b = drums->getPadSample (0)->buffer;
    ASSERT_EQ (b.getNumSamples(), 6);
    // Each non-finite value must read back as zero, while the finite ones keep their exact values.
    const float expected[] = { 0.5f, 0.0f, -0.25f, 0.0f, 0.0f, 0.125f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (b.getSample (0, i), expected[i]) << i;
}

TEST_F (SampleFiles, AFifoSwappedInAfterThePathCheckIsRefusedWithoutWaiting)
{
    // The reader is handed the path after the loader's own check; here a FIFO already lies there,
    // as if swapped in between. Should opening wait for a writer, one comes after 5 s.
    const auto fifo = folder.getChildFile ("Swapped.wav");
    // Opening a FIFO for reading blocks until a writer appears, and the reader must not wait like
    // that.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    std::thread unblock (
        [fifo]
        {
            juce::Thread::sleep (5000);
            // Opening the write end releases a reader blocked on the FIFO, so a failing run ends
            // after 5 s instead of hanging. With O_NONBLOCK and no reader the open fails, hence
            // the check.
            const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close (fd);
        });

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::String error;
    const double start = juce::Time::getMillisecondCounterHiRes();
    const auto reader = samplefile::openReader (formats, fifo, error);
    // One second is far below the 5 s that a blocked open would take.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    EXPECT_EQ (reader, nullptr);
    EXPECT_EQ (error, "is not a plain file (a pipe, a device or a folder)");
    // The join waits out the helper's full 5 s sleep.
    unblock.join();

    // A regular file is still read through the descriptor that was checked.
    const auto good = write ("Good.wav", wav ({ fmtChunk (1, 44100, 16), pcmData (10, 1) }));
    // The error text is printed only if the regular file is refused.
    EXPECT_NE (samplefile::openReader (formats, good, error), nullptr) << error;
}
