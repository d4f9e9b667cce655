/*
 * Plays a MidiSource offline through an audio processor, handing each rendered block to a
 * caller-supplied sink. renderAudio sets the output layout and rate and installs a RenderPlayHead.
 * It then loops over blocks: it moves the MIDI events whose beat time falls in the block into a
 * MidiBuffer, points the play head at the block start, calls processBlock and passes the block to
 * the sink. WavOutput can serve as that sink: it writes into a hidden temporary file, and only
 * commit puts the file at the target.
 */
#include "Renderer.h"

#include "FileAccess.h"
#include "RenderOptions.h"

#include "synth/MidiEvents.h"

#include <cstdio>
#include <unistd.h>

namespace
{
/** A host transport at a constant tempo, playing from beat 0 or stopped. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    // Tempo, rate and playing state stay fixed for the whole render; only the sample position
    // moves.
    RenderPlayHead (double bpmToUse, double rate, bool isPlaying)
        : bpm (bpmToUse), sampleRate (rate), playing (isPlaying)
    {
    }

    void setSamplePosition (juce::int64 samples) { position = samples; }

    // Derives seconds and beats from the sample position alone. At 48000 Hz and 120 BPM, position
    // 24000 is 0.5 s and PPQ 1.0, matching the beat scale renderAudio uses for MIDI timestamps.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature{ 4, 4 });
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / sampleRate);
        info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
        return info;
    }

private:
    double bpm, sampleRate;
    bool playing;
    juce::int64 position = 0;
};

void drawProgress (double fraction)
{
    constexpr int width = 40;
    const int filled = juce::jlimit (0, width, (int) (fraction * width));
    std::fprintf (stderr, "\r[%s%s] %3d%%", std::string ((size_t) filled, '#').c_str(),
                  std::string ((size_t) (width - filled), ' ').c_str(), (int) (fraction * 100.0));
    std::fflush (stderr);
}
} // namespace

void renderAudio (juce::AudioProcessor& processor, const MidiSource& midi, const RenderSettings& s,
                  const std::function<void (const juce::AudioBuffer<float>&, int)>& sink)
{
    // Rounded up so the render is never shorter than asked: 2.5 s at 48000 Hz gives 120000
    // samples.
    const auto totalSamples = (juce::int64) std::ceil (s.seconds * s.sampleRate);

    auto layout = processor.getBusesLayout();
    layout.outputBuses.getReference (0) =
        s.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The layout is settled before prepareToPlay, and the block buffer below is sized to
    // s.channels to match it.
    if (! processor.setBusesLayout (layout))
        throw RenderError ("the instrument refused a " + std::to_string (s.channels) + "-channel output");

    processor.setRateAndBufferSizeDetails (s.sampleRate, s.blockSize);
    RenderPlayHead playHead (s.tempo, s.sampleRate, s.hostPlaying);
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (s.sampleRate, s.blockSize);

    juce::AudioBuffer<float> block (s.channels, s.blockSize);
    juce::MidiBuffer midiBlock;

    // Beat timestamps become sample positions at the fixed tempo. At 48000 Hz and 120 BPM a beat
    // is 24000 samples, so beat 1.5 lands at 36000, which is offset 160 in the block starting at
    // 35840.
    const double samplesPerBeat = s.sampleRate * 60.0 / s.tempo;
    int nextEvent = 0;
    const int numEvents = midi.events.getNumEvents();
    int lastProgress = -1;

    for (juce::int64 start = 0; start < totalSamples; start += s.blockSize)
    {
        // The last block may be short: 120000 samples in 512-sample blocks leave 192 for the final
        // one. setSize avoids reallocating for it.
        const int n = (int) std::min ((juce::int64) s.blockSize, totalSamples - start);
        block.setSize (s.channels, n, false, false, true);

        {
            midievents::Writer writer (midiBlock);
            // Events are taken in sequence order, and the loop stops at the first one past this
            // block, so the sequence must be sorted by time. An event earlier than the block
            // start, such as one with a negative timestamp, is placed at offset 0.
            while (nextEvent < numEvents)
            {
                const auto& msg = midi.events.getEventPointer (nextEvent)->message;
                const auto samplePos = (juce::int64) std::llround (msg.getTimeStamp() * samplesPerBeat);
                if (samplePos >= start + n)
                    break;
                writer.add (msg, (int) std::max<juce::int64> (0, samplePos - start));
                ++nextEvent;
            }
        }

        // Set before processBlock so the processor sees this block's start position.
        playHead.setSamplePosition (start);
        processor.processBlock (block, midiBlock);
        sink (block, n);

        if (s.progress)
        {
            // Redraws only when the whole percentage changes, so the bar is redrawn about 100
            // times however many blocks there are.
            const int percent = (int) (100.0 * (double) (start + n) / (double) totalSamples);
            if (percent != lastProgress)
                drawProgress ((double) (start + n) / (double) totalSamples);
            lastProgress = percent;
        }
    }

    if (s.progress)
        std::fprintf (stderr, "\n");

    // Releases the processor and clears its pointer to the local play head before that object is
    // destroyed.
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

WavOutput::WavOutput (const juce::File& targetFile, double sampleRate, int channels) : target (targetFile)
{
    checkOutputTarget (target, "--out");

    // The temporary file is hidden and sits beside the target, which
    // overwriteTargetFileWithTemporary later replaces.
    temp = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
    auto stream = temp->getFile().createOutputStream();
    if (stream == nullptr)
        throw RenderError ("cannot write output file: " + target.getFullPathName().toStdString());

    juce::WavAudioFormat wav;
    // If createWriterFor fails, out still owns the stream and deletes it. On success the writer
    // has taken the stream, so out lets go of it without deleting it.
    std::unique_ptr<juce::OutputStream> out (stream.release());
    writer.reset (wav.createWriterFor (out.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        throw RenderError ("cannot encode WAV for " + target.getFullPathName().toStdString());
    out.release(); // the writer owns the stream now
}

WavOutput::~WavOutput() = default; // without commit, the temporary file is deleted

void WavOutput::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    // Writes the first numSamples of each channel. A failure throws before commit, so the target
    // is never replaced by a short file.
    if (! writer->writeFromAudioSampleBuffer (audio, 0, numSamples))
        throw RenderError ("writing failed (disk full?): " + target.getFullPathName().toStdString());
}

void WavOutput::commit()
{
    // The flush result is kept before the reset, because resetting the writer finishes the header
    // and closes the file whether or not the flush worked.
    const bool flushed = writer->flush();
    writer.reset(); // finishes the header and closes the file
    if (! flushed)
        throw RenderError ("writing failed (disk full?): " + target.getFullPathName().toStdString());

    checkOutputTarget (target, "--out");
    // On success the temporary file becomes the target. Otherwise the exception leaves temp to
    // delete the temporary file when it is destroyed.
    if (! temp->overwriteTargetFileWithTemporary())
        throw RenderError ("cannot write output file: " + target.getFullPathName().toStdString());
}
