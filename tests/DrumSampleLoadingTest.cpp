/*
 * Checks how DrumMachine::loadSample turns real audio files into pad samples. Each test writes a
 * file into its own temporary folder with a JUCE audio format, loads it into a pad, and then
 * either inspects the resulting Sample or renders it through the DrumFixture voices. The fixture's
 * drum machine runs at 48 kHz with every pad empty, so the only sample on a pad is the one the
 * test puts there. Failed loads are checked against a known sample and the machine's revision
 * counter, so a failure must leave no trace.
 */
#include "DrumTestFixture.h"
#include "support/TestFiles.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <sys/stat.h>

using drumtest::constantSample;

namespace
{
// Gives each test its own empty temporary folder for the files it writes. SetUp stops the test if
// the folder can't be made, and TearDown removes the folder with everything in it.
class DrumSampleLoading : public drumtest::DrumFixture
{
protected:
    void SetUp() override
    {
        DrumFixture::SetUp();
        folder = createUniqueTempFolder ("velmora-drum-samples");
        ASSERT_TRUE (folder.isDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Writes `audio` with `format`; channel c of the file is channel c of the buffer. */
    juce::File write (juce::AudioFormat& format, const juce::String& name,
                      const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 16)
    {
        const auto file = folder.getChildFile (name);
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        EXPECT_TRUE (stream->openedOk());
        // createWriterFor takes the stream only when it returns a writer. If it fails, the
        // unique_ptr still owns the stream and deletes it on return.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
        EXPECT_NE (writer, nullptr) << name;
        if (writer == nullptr)
            return file;
        stream.release(); // now owned by the writer
        // An empty buffer writes no frames and leaves a header-only file, which the
        // unreadable-files test relies on.
        if (audio.getNumSamples() > 0)
        {
            EXPECT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
        }
        // The writer is destroyed on return, which finishes the file, so it is complete before any
        // caller loads it.
        return file;
    }

    // Every channel gets the same tone: frame i is amplitude * sin(2*pi*hz*i/rate). At 441 Hz and
    // 44.1 kHz one cycle is 100 frames, so 4410 frames hold 44.1 cycles peaking at 0.5.
    static juce::AudioBuffer<float> sine (int channels, int length, double hz, double rate,
                                          float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> b (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                b.setSample (
                    c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
        return b;
    }

    juce::File folder;
};
} // namespace

TEST_F (DrumSampleLoading, ReadsEveryFormatThisBuildHas)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        juce::AudioFormat* format;
        const char* name;
        // Lossy Ogg Vorbis moves the peak more than the lossless formats, hence its wider
        // tolerance.
        float peakTolerance;
    };
    for (const auto& c : { Case{ &wav, "Tone.wav", 1.0e-3f }, Case{ &aiff, "Tone.aiff", 1.0e-3f },
                           Case{ &flac, "Tone.flac", 1.0e-3f }, Case{ &ogg, "Tone.ogg", 0.05f } })
    {
        SCOPED_TRACE (c.name);
        const auto file = write (*c.format, c.name, sine (2, 4410, 441.0, 44100.0), 44100.0);

        // Every case loads into pad 3, so each format's sample replaces the one before it.
        ASSERT_TRUE (drums->loadSample (3, file));
        const auto s = drums->getPadSample (3);
        ASSERT_NE (s, nullptr);
        EXPECT_EQ (s->buffer.getNumChannels(), 2);
        EXPECT_EQ (s->buffer.getNumSamples(), 4410);
        EXPECT_EQ (s->sampleRate, 44100.0);
        EXPECT_EQ (s->name, "Tone");
        EXPECT_EQ (s->file, file.getFullPathName());
        // -1 in both built-in fields marks a sample that came from a file rather than a built-in
        // kit.
        EXPECT_EQ (s->builtinKit, -1);
        EXPECT_EQ (s->builtinSound, -1);
        // The sample carries 64 peak values, and the largest should match the tone's 0.5
        // amplitude.
        ASSERT_EQ (s->peaks.size(), 64u);
        EXPECT_NEAR (*std::max_element (s->peaks.begin(), s->peaks.end()), 0.5f, c.peakTolerance);
        EXPECT_EQ (drums->getPadName (3), "Tone");
    }

    // No encoder for it here, but the decoder is registered.
    EXPECT_NE (drums->getFormatManager().findFormatForFileExtension ("mp3"), nullptr);
}

TEST_F (DrumSampleLoading, KeepsTheFirstTwentySecondsAndTheFirstTwoChannels)
{
    juce::WavAudioFormat wav;

    // 45 seconds at 8 kHz: only the first 20 seconds come in.
    const auto longFile = write (wav, "Long.wav", sine (1, 45 * 8000, 100.0, 8000.0), 8000.0);
    ASSERT_TRUE (drums->loadSample (0, longFile));
    // 45 * 8000 = 360000 frames are written, but only 20 * 8000 = 160000 are expected on the pad.
    EXPECT_EQ (drums->getPadSample (0)->buffer.getNumSamples(), 20 * 8000);
    EXPECT_EQ (drums->getPadSample (0)->sampleRate, 8000.0);

    // Six channels holding 0.1 .. 0.6: channels one and two are kept.
    juce::AudioBuffer<float> six (6, 1000);
    for (int c = 0; c < 6; ++c)
        juce::FloatVectorOperations::fill (six.getWritePointer (c), 0.1f * (float) (c + 1), 1000);
    // 24 bits keep 0.1 and 0.2 within the 1e-5 tolerance; one 16-bit step is about 3e-5.
    ASSERT_TRUE (drums->loadSample (1, write (wav, "Six.wav", six, 48000.0, 24)));
    const auto s = drums->getPadSample (1);
    ASSERT_EQ (s->buffer.getNumChannels(), 2);
    EXPECT_NEAR (s->buffer.getSample (0, 500), 0.1f, 1.0e-5f);
    EXPECT_NEAR (s->buffer.getSample (1, 500), 0.2f, 1.0e-5f);
}

TEST_F (DrumSampleLoading, MonoFilePlaysOnBothSidesAtItsOwnRate)
{
    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> dc (1, 2205);
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 0.25f, 2205);
    ASSERT_TRUE (drums->loadSample (0, write (wav, "Mono.wav", dc, 22050.0, 24)));
    // Level 1 lets the rendered output be compared with the file's 0.25 directly.
    setPad (0, "Level", 1.0f);

    drums->startVoice (0, 1.0f, 0);
    const auto out = renderVoices (8192);
    EXPECT_NEAR (out.getSample (0, 1000), 0.25f, 1.0e-4f);
    // Exact equality shows that the single file channel reaches left and right with the same
    // value.
    EXPECT_EQ (out.getSample (0, 1000), out.getSample (1, 1000));

    // 2205 frames at 22.05 kHz last 0.1 s: 4800 output samples at 48 kHz (minus the final frame).
    int last = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        if (out.getSample (0, i) != 0.0f)
            last = i;
    // The 3-sample slack allows for where resampling lets the last frame fade.
    EXPECT_NEAR (last, 4800, 3);
}

TEST_F (DrumSampleLoading, PadNumberPrefixIsDroppedFromTheName)
{
    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> dc (1, 10);
    dc.clear();

    struct Case
    {
        const char* file;
        const char* name;
    };
    // Only exactly two digits followed by " - " and a non-empty rest are stripped, and only once.
    // So "16 - 01 - Snare" keeps its inner prefix, while one digit, a missing space, nothing after
    // the dash or letters leave the name whole.
    for (const auto& c : { Case{ "01 - Kick.wav", "Kick" }, Case{ "16 - 01 - Snare.wav", "01 - Snare" },
                           Case{ "1 - Kick.wav", "1 - Kick" }, Case{ "01 -Kick.wav", "01 -Kick" },
                           Case{ "01 - .wav", "01 - " }, Case{ "ab - Kick.wav", "ab - Kick" },
                           Case{ "Snare 2.wav", "Snare 2" } })
    {
        ASSERT_TRUE (drums->loadSample (2, write (wav, c.file, dc, 48000.0)));
        EXPECT_EQ (drums->getPadName (2), c.name) << c.file;
    }
}

TEST_F (DrumSampleLoading, UnreadableFilesLeaveThePadAsItWas)
{
    juce::WavAudioFormat wav;
    const auto before = constantSample (100, 0.1f);
    // Pad 5 holds a known sample, so each failed load can be checked to leave that same pointer in
    // place.
    drums->setPadSample (5, before);

    const auto garbage = folder.getChildFile ("Garbage.wav");
    garbage.replaceWithText ("this is not audio at all, just text with a .wav name");
    const auto text = folder.getChildFile ("Notes.txt");
    text.replaceWithText ("hello");
    const auto empty = write (wav, "Empty.wav", juce::AudioBuffer<float> (1, 0), 48000.0);
    const auto truncated = folder.getChildFile ("Truncated.wav");
    {
        juce::MemoryBlock whole;
        write (wav, "Whole.wav", sine (1, 1000, 100.0, 48000.0), 48000.0).loadFileAsData (whole);
        // Only the first 30 bytes of a valid WAV are kept, so the header ends early.
        truncated.replaceWithData (whole.getData(), 30); // header cut short
    }

    // Opening a FIFO waits for a writer: a pad (or a restored state) naming one must not hang.
    const auto fifo = folder.getChildFile ("Pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    std::atomic<bool> done{ false };
    // The watchdog waits up to 100 * 100 ms = 10 s. If loading is still blocked, opening the FIFO
    // for writing lets the reader's open return, so the test fails instead of hanging.
    std::thread watchdog (
        [&]
        {
            for (int i = 0; i < 100 && ! done; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
            if (! done)
            {
                ADD_FAILURE() << "loading waited for a writer on the FIFO";
                juce::FileOutputStream unblock (fifo);
            }
        });

    // These cover text, an empty file, a cut header, a missing path, a directory, a FIFO and
    // /dev/zero, an endless device.
    for (const auto& file : { garbage, text, empty, truncated, folder.getChildFile ("Missing.wav"), folder,
                              fifo, juce::File ("/dev/zero") })
    {
        SCOPED_TRACE (file.getFileName());
        const auto revision = drums->revision.load();
        EXPECT_FALSE (drums->loadSample (5, file));
        EXPECT_EQ (drums->getPadSample (5), before);
        // An unchanged revision shows that a failed load also announced no change.
        EXPECT_EQ (drums->revision.load(), revision);
    }
    done = true;
    watchdog.join();

    // Whole.wav was written above and is readable, so only the out-of-range pad index can cause
    // these refusals.
    EXPECT_FALSE (drums->loadSample (16, folder.getChildFile ("Whole.wav")));
    EXPECT_FALSE (drums->loadSample (-1, folder.getChildFile ("Whole.wav")));
}

TEST_F (DrumSampleLoading, AVoiceKeepsPlayingTheSampleItStartedWith)
{
    drums->setPadSample (0, constantSample (48000, 0.25f));
    setPad (0, "Level", 1.0f);
    drums->startVoice (0, 1.0f, 0);
    renderVoices (512);

    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> other (1, 1000);
    juce::FloatVectorOperations::fill (other.getWritePointer (0), 0.5f, 1000);
    ASSERT_TRUE (drums->loadSample (0, write (wav, "Other.wav", other, 48000.0, 24)));

    // The sample loaded mid-voice is 0.5, so reading 0.25 here shows the sounding voice still
    // holds the sample it started with.
    const auto out = renderVoices (512);
    EXPECT_NEAR (out.getSample (0, 100), 0.25f, 1.0e-6f);
}
