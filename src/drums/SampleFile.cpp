/*
 * Checks a sound file's structure before handing it to the framework's readers, and returns a
 * reader or a reason for refusing. openReader opens the path as a regular file through its
 * descriptor, caps the size, reads the first 12 bytes and picks a checker by the tag it finds
 * there. Each checker takes ownership of the stream and returns it, a replacement, or null with an
 * error. For WAV and AIFF the replacement is a SplicedStream: a rebuilt minimal header followed by
 * only the audio region. MP3 is walked frame by frame as its decoder would walk it, while FLAC and
 * Ogg have only their declared channels and rate checked. The error string is shared by reference,
 * and the first reason written to it is the one reported.
 */
#include "drums/SampleFile.h"

#include <algorithm>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace samplefile
{
namespace
{
using juce::int64;
using juce::uint8;

// Chunks a WAV or AIFF file may hold before its audio; more is not a sound file.
constexpr int maxChunks = 1024;

// After its last whole frame, an MP3 may carry tags or junk the decoder scans through; more than
// this is a damaged file.
constexpr int64 maxMp3Tail = 64 * 1024;

// The framework's MP3 decoder gives up looking for a frame header after this many bytes.
constexpr int64 mp3ScanLimit = 32768;

// Compares only the first four bytes, so p must point at four readable bytes.
bool isTag (const uint8* p, const char* tag)
{
    return std::memcmp (p, tag, 4) == 0;
}

// Little-endian readers serve RIFF and Ogg fields; the big-endian ones below serve AIFF, FLAC and
// MP3 headers.
juce::uint32 le32 (const uint8* p)
{
    return juce::ByteOrder::littleEndianInt (p);
}

juce::uint16 le16 (const uint8* p)
{
    return juce::ByteOrder::littleEndianShort (p);
}

juce::uint32 be32 (const uint8* p)
{
    return juce::ByteOrder::bigEndianInt (p);
}

juce::uint16 be16 (const uint8* p)
{
    return juce::ByteOrder::bigEndianShort (p);
}

// True only when the seek succeeds and every requested byte arrives; a short read near the file's
// end counts as failure, which the chunk loops take as the end of the chunk list.
bool readAt (juce::InputStream& in, int64 position, void* dest, int size)
{
    return in.setPosition (position) && in.read (dest, size) == size;
}

// Used by every checker and again on the finished reader. The negated range test also refuses a
// NaN rate, since any comparison with NaN is false. Writes to error only when it refuses.
bool saneFormat (unsigned int channels, double rate, juce::String& error)
{
    if (channels == 0 || channels > maxChannels)
    {
        error = "has " + juce::String (channels) + " channels (at most " + juce::String (maxChannels) + ")";
        return false;
    }
    if (! (rate >= minSampleRate && rate <= maxSampleRate))
    {
        error = "has a sample rate of " + juce::String (rate) + " Hz";
        return false;
    }
    return true;
}

//==============================================================================
/** A rebuilt header followed by one region of the file: what the framework's WAV and AIFF readers
    see instead of the whole file. */
class SplicedStream : public juce::InputStream
{
public:
    // Owns the source stream; start and length are the byte offsets in the source of the audio
    // that follows the header.
    SplicedStream (juce::MemoryBlock headerToUse, std::unique_ptr<juce::InputStream> source, int64 start,
                   int64 length)
        : header (std::move (headerToUse)), file (std::move (source)), dataStart (start), dataLength (length)
    {
    }

    // Positions below the header size are header bytes, and anything beyond maps to source byte
    // dataStart + position - headerSize. With a 44-byte header and dataStart 1000, position 50
    // reads source byte 1006.
    int64 getTotalLength() override { return (int64) header.getSize() + dataLength; }
    bool isExhausted() override { return position >= getTotalLength(); }
    int64 getPosition() override { return position; }

    // Clamped to 0..total length and never reports failure, so a seek past the end lands at the
    // end and the next read returns 0.
    bool setPosition (int64 newPosition) override
    {
        position = juce::jlimit ((int64) 0, getTotalLength(), newPosition);
        return true;
    }

    int read (void* dest, int numBytes) override
    {
        auto* out = static_cast<char*> (dest);
        int done = 0;
        const auto headerSize = (int64) header.getSize();

        // Serves first whatever part of the request lies in the in-memory header.
        if (numBytes > 0 && position < headerSize)
        {
            const auto n = (int) std::min ((int64) numBytes, headerSize - position);
            std::memcpy (out, static_cast<const char*> (header.getData()) + position, (size_t) n);
            position += n;
            done += n;
        }

        // The rest comes from the source, clipped at the region's end so bytes after the audio,
        // such as trailing chunks, never appear. If the source seek fails or reads nothing, only
        // the header part is returned.
        const auto wanted = std::min ((int64) (numBytes - done), getTotalLength() - position);
        if (wanted > 0 && file->setPosition (dataStart + position - headerSize))
        {
            const auto n = file->read (out + done, (int) wanted);
            if (n > 0)
            {
                position += n;
                done += n;
            }
        }
        // May be less than numBytes; a read straddling the end of the header gets both parts in
        // one call.
        return done;
    }

private:
    juce::MemoryBlock header;
    std::unique_ptr<juce::InputStream> file;
    int64 dataStart, dataLength;
    int64 position = 0;
};

// A byte range of the source file: start offset and length.
struct Region
{
    int64 start = 0, length = 0;
};

//==============================================================================
// WAV: RIFF or RF64, little-endian chunks; only "fmt " and "data" are kept.

std::unique_ptr<juce::InputStream> checkWav (std::unique_ptr<juce::InputStream> in, const uint8* head,
                                             juce::String& error)
{
    // Chunks are walked from byte 12, just past the RIFF tag, the size and WAVE, up to the data
    // chunk; chunks after data are never read. A ds64 chunk counts only if it comes before data.
    const auto fileSize = in->getTotalLength();
    const bool rf64 = isTag (head, "RF64");
    // Stays -1 unless a ds64 chunk gives a size whose high word is zero, so a data chunk deferring
    // to a larger or absent ds64 size is refused.
    int64 rf64DataSize = -1;
    juce::MemoryBlock fmt;
    Region data;
    bool haveData = false;

    int64 pos = 12;
    // Stops when fewer than 8 bytes remain for a chunk header, or once data is found.
    for (int chunk = 0; pos + 8 <= fileSize && ! haveData; ++chunk)
    {
        if (chunk >= maxChunks)
        {
            error = "holds too many chunks";
            return {};
        }

        uint8 ch[8];
        if (! readAt (*in, pos, ch, 8))
            break;
        const int64 bodyStart = pos + 8;
        // le32 is unsigned, so a size read from the file is 0..4294967295 and never negative; only
        // the RF64 substitution below can make it -1.
        int64 size = le32 (ch + 4);

        if (isTag (ch, "data"))
        {
            // In an RF64 file this all-ones size means the size comes from the ds64 chunk instead.
            if (rf64 && size == 0xffffffff)
                size = rf64DataSize;
            if (size < 0)
            {
                error = "has no valid data size";
                return {};
            }
            // A recording cut short keeps what it holds.
            data = { bodyStart, std::min (size, fileSize - bodyStart) };
            haveData = true;
            break;
        }

        // Tested only after the data case, because data may be cut short; every other chunk must
        // fit in the file whole.
        if (bodyStart + size > fileSize)
        {
            error = "has a chunk larger than the file";
            return {};
        }

        if (isTag (ch, "fmt "))
        {
            // Exactly one fmt chunk of 16 to 64 bytes; a second one is refused rather than
            // replacing the first.
            if (size < 16 || size > 64 || fmt.getSize() > 0)
            {
                error = "has an unusual format chunk";
                return {};
            }
            fmt.setSize ((size_t) size);
            // A failed read returns null without an error, so openReader reports "is damaged".
            if (! readAt (*in, bodyStart, fmt.getData(), (int) size))
                return {};
        }
        else if (isTag (ch, "ds64") && rf64)
        {
            uint8 ds[16];
            if (size < 16 || ! readAt (*in, bodyStart, ds, 16))
            {
                error = "has a damaged ds64 chunk";
                return {};
            }
            // The 64-bit value at body offset 8 is read as low and high 32-bit words.
            const auto low = (int64) le32 (ds + 8), high = (int64) le32 (ds + 12);
            rf64DataSize = high != 0 ? (int64) -1 : low;
        }

        // Chunk bodies are padded to even length: after a 17-byte body the next header is at
        // bodyStart + 18.
        pos = bodyStart + size + (size & 1);
    }

    if (fmt.getSize() == 0 || ! haveData)
    {
        error = "is missing its format or data chunk";
        return {};
    }

    const auto* f = static_cast<const uint8*> (fmt.getData());
    // fmt fields at their byte offsets: tag 0, channels 2, rate 4, block align 12, bits 14.
    const auto tag = le16 (f), channels = le16 (f + 2), blockAlign = le16 (f + 12), bits = le16 (f + 14);
    const auto rate = (double) le32 (f + 4);

    if (! saneFormat (channels, rate, error))
        return {};
    if (tag != 1 && tag != 3 && tag != 0xfffe)
    {
        error = "uses an unsupported WAV encoding";
        return {};
    }
    // The block align must be exactly one frame: 2 channels of 24 bits gives 6. This is the
    // divisor the frame trim below uses, so it must match what the reader will use.
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64) ||
        blockAlign != channels * (bits / 8))
    {
        error = "has an inconsistent sample format";
        return {};
    }

    // Whole frames only.
    data.length -= data.length % blockAlign;

    // The audio was just cut to whole frames, so 1003 bytes at a block align of 4 become 1000. The
    // rebuilt header is RIFF, size, WAVE, fmt (padded to even) and data. A 16-byte fmt with 1000
    // audio bytes gives a RIFF size of 4+8+16+0+8+1000 = 1036 and a 44-byte header.
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt ((int) (4 + 8 + (int64) fmt.getSize() + (int64) (fmt.getSize() & 1) + 8 + data.length));
    header.write ("WAVE", 4);
    header.write ("fmt ", 4);
    header.writeInt ((int) fmt.getSize());
    header << fmt;
    if ((fmt.getSize() & 1) != 0)
        header.writeByte (0);
    header.write ("data", 4);
    header.writeInt ((int) data.length);

    // The source moves into the spliced stream, so the reader sees only this header and the audio
    // region.
    return std::make_unique<SplicedStream> (header.getMemoryBlock(), std::move (in), data.start, data.length);
}

//==============================================================================
// AIFF and AIFF-C: big-endian chunks; only "COMM" and the audio of "SSND" are kept.

std::unique_ptr<juce::InputStream> checkAiff (std::unique_ptr<juce::InputStream> in, const uint8* head,
                                              juce::String& error)
{
    // Unlike the WAV walk, this one continues past SSND until COMM has also been seen, because
    // COMM may come after the sound chunk.
    const auto fileSize = in->getTotalLength();
    juce::MemoryBlock comm;
    Region data;
    bool haveData = false;

    int64 pos = 12;
    for (int chunk = 0; pos + 8 <= fileSize; ++chunk)
    {
        if (chunk >= maxChunks)
        {
            error = "holds too many chunks";
            return {};
        }

        uint8 ch[8];
        if (! readAt (*in, pos, ch, 8))
            break;
        const int64 bodyStart = pos + 8;
        const int64 size = be32 (ch + 4);

        // The audio starts 8 bytes into the body plus the big-endian offset held in the body's
        // first four bytes.
        if (isTag (ch, "SSND"))
        {
            uint8 offset[4];
            if (size < 8 || ! readAt (*in, bodyStart, offset, 4))
            {
                error = "has a damaged sound chunk";
                return {};
            }
            const auto start = bodyStart + 8 + (int64) be32 (offset);
            const auto end =
                std::min (bodyStart + size, fileSize); // a recording cut short keeps what it holds
            // An offset that points past the chunk's end gives length 0, never a negative one. For
            // example, size 8 and offset 4 give a start 12 bytes into the body and an end 8 bytes
            // in.
            data = { start, std::max ((int64) 0, end - start) };
            haveData = true;
        }
        else if (bodyStart + size > fileSize)
        {
            // SSND is exempt from this test because it was clipped to the file above.
            error = "has a chunk larger than the file";
            return {};
        }
        else if (isTag (ch, "COMM"))
        {
            if (size < 18 || size > 512 || comm.getSize() > 0)
            {
                error = "has an unusual COMM chunk";
                return {};
            }
            comm.setSize ((size_t) size);
            if (! readAt (*in, bodyStart, comm.getData(), (int) size))
                return {};
        }

        // Stops once both chunks are found; anything after them is ignored.
        if (haveData && comm.getSize() > 0)
            break;
        pos = bodyStart + size + (size & 1);
    }

    if (comm.getSize() == 0 || ! haveData)
    {
        error = "is missing its COMM or sound chunk";
        return {};
    }

    const auto* c = static_cast<const uint8*> (comm.getData());
    const auto channels = be16 (c), bits = be16 (c + 6);

    // The sample rate as the framework's reader decodes the 80-bit number.
    double rate = 0.0;
    // Any exponent the condition below excludes, or a shift outside 0..31 (where shifting a 32-bit
    // value would be undefined), leaves rate at 0, which saneFormat refuses.
    const int shift = 16414 - be16 (c + 8);
    const uint8 byte0 = c[8];
    if (! ((byte0 & 0x80) != 0 || byte0 <= 0x3f || (byte0 == 0x40 && c[9] > 0x1c)) && shift >= 0 &&
        shift < 32)
        rate = (double) (be32 (c + 10) >> shift);

    if (! saneFormat (channels, rate, error))
        return {};
    // Unlike WAV, 64-bit samples are not accepted here.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
    {
        error = "has an unsupported sample size";
        return {};
    }

    // bits / 8 is 1 to 4 here; stereo 16-bit gives 4, so a 1003-byte region is trimmed to 1000.
    const int64 frameBytes = channels * (bits / 8);
    data.length -= data.length % frameBytes;

    // The framework takes the smaller of COMM's frame count and the sound chunk's size, which
    // counts the chunk's 8-byte preamble as audio: the count is set to the frames really there.
    const auto frames = (juce::uint32) std::min ((int64) be32 (c + 2), data.length / frameBytes);
    // Overwrites COMM's frame count in place (bytes 2..5, big-endian) with the smaller count. A
    // declared 500 with 1000 bytes of 4-byte frames becomes 250.
    auto* count = static_cast<uint8*> (comm.getData()) + 2;
    for (int i = 0; i < 4; ++i)
        count[i] = (uint8) (frames >> (8 * (3 - i)));

    // A zero SSND offset and block size put the audio right after the header. An 18-byte COMM with
    // 1000 audio bytes gives a FORM size of 4+8+18+0+16+1000 = 1046 and a 54-byte header.
    juce::MemoryOutputStream header;
    header.write ("FORM", 4);
    header.writeIntBigEndian (
        (int) (4 + 8 + (int64) comm.getSize() + (int64) (comm.getSize() & 1) + 16 + data.length));
    header.write (head + 8, 4); // AIFF or AIFC
    header.write ("COMM", 4);
    header.writeIntBigEndian ((int) comm.getSize());
    header << comm;
    if ((comm.getSize() & 1) != 0)
        header.writeByte (0);
    header.write ("SSND", 4);
    header.writeIntBigEndian ((int) (8 + data.length));
    header.writeIntBigEndian (0);
    header.writeIntBigEndian (0);

    return std::make_unique<SplicedStream> (header.getMemoryBlock(), std::move (in), data.start, data.length);
}

//==============================================================================
// MP3: the frame chain the framework's decoder walks. It starts after an ID3v2 tag at the first
// header it finds; after each frame it takes the header found at or after the frame's end.

struct Mp3Header
{
    bool valid = false;
    int layer = 0;
    int size = 0; // whole frame in bytes; 0 for free-format frames
    bool intensityStereo = false;
};

// The same test as the decoder's; `layer` 0 accepts any layer.
Mp3Header parseMp3Header (juce::uint32 h, int layer)
{
    // Refuses the word unless its top 11 bits are all set, its layer field is usable and matches
    // any locked layer, and none of the tested fields holds a value the test rejects.
    Mp3Header r;
    const int newLayer = 4 - (int) ((h >> 17) & 3);
    if ((h & 0xffe00000) != 0xffe00000 || newLayer == 4 || (layer > 0 && newLayer != layer) ||
        ((h >> 12) & 15) == 15 || ((h >> 10) & 3) == 3 || (h & 3) == 2)
        return r;

    static constexpr int kbps[2][3][16] = {
        { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
          { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
          { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
        { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } }
    };
    static constexpr int frequencies[] = { 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000 };

    // lsf picks the bitrate row. When mpeg25 is set, the rate index moves to the last three
    // entries of frequencies.
    const bool mpeg25 = (h & (1u << 20)) == 0;
    const int lsf = mpeg25 ? 1 : ((h & (1u << 19)) != 0 ? 0 : 1);
    const int rateIndex = mpeg25 ? 6 + (int) ((h >> 10) & 3) : (int) ((h >> 10) & 3) + lsf * 3;
    const int bitrate = kbps[lsf][newLayer - 1][(h >> 12) & 15];
    const int freq = frequencies[rateIndex];
    const int padding = (int) ((h >> 9) & 1);
    const int mode = (int) ((h >> 6) & 3), modeExt = (int) ((h >> 4) & 3);

    r.valid = true;
    r.layer = newLayer;
    // Bitrate index 0 leaves size 0, which checkMp3 refuses. Layer 3 at 128 with 44100, lsf 0 and
    // no padding gives 128*144000/44100 = 417 bytes.
    if (bitrate > 0)
    {
        if (newLayer == 1)
            r.size = ((bitrate * 12000) / freq + padding) * 4;
        else if (newLayer == 2)
            r.size = (bitrate * 144000) / freq + padding;
        else
            r.size = (bitrate * 144000) / (freq << lsf) + padding;
    }
    // True only for layer 3 with mode 1 and the low bit of the mode extension set.
    r.intensityStereo = newLayer == 3 && mode == 1 && (modeExt & 1) != 0;
    return r;
}

/** Every offset of `bytes` where the decoder could find a header: none may use intensity stereo. */
bool anyIntensityHeader (const juce::MemoryBlock& bytes, int layer)
{
    // Every byte offset is tried, not only frame boundaries, because the decoder may resync
    // anywhere; a 10-byte tail is tested at offsets 0 to 6.
    const auto* p = static_cast<const uint8*> (bytes.getData());
    for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
    {
        const auto h = parseMp3Header (be32 (p + i), layer);
        if (h.valid && h.intensityStereo)
            return true;
    }
    return false;
}

std::unique_ptr<juce::InputStream> checkMp3 (std::unique_ptr<juce::InputStream> in, const uint8* head,
                                             juce::String& error)
{
    const auto fileSize = in->getTotalLength();
    int64 pos = 0;

    // Skips an ID3v2 tag whose four size bytes are 7-bit (top bits clear), plus its 10-byte
    // header. Size bytes 0,0,2,1 give 2<<7|1 = 257, so the search starts at byte 267.
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3' && head[4] != 0xff &&
        ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0)
        pos = 10 + (((int64) head[6] << 21) | ((int64) head[7] << 14) | ((int64) head[8] << 7) | head[9]);

    // The first header within the decoder's search range.
    juce::MemoryBlock lead;
    // mp3ScanLimit + 4 bytes, so a header beginning at the last scanned offset is read whole; less
    // near the end of a small file.
    lead.setSize ((size_t) std::max ((int64) 0, std::min (mp3ScanLimit + 4, fileSize - pos)));
    if (lead.getSize() < 4 || ! readAt (*in, pos, lead.getData(), (int) lead.getSize()))
    {
        error = "holds no MP3 frames";
        return {};
    }

    // 0 lets the first frame have any layer; every later frame must then match the first frame's
    // layer.
    int layer = 0;
    {
        const auto* p = static_cast<const uint8*> (lead.getData());
        size_t i = 0;
        // The first offset whose four bytes parse as a header starts the chain.
        for (; i + 4 <= lead.getSize(); ++i)
            if (const auto h = parseMp3Header (be32 (p + i), 0); h.valid)
                break;
        if (i + 4 > lead.getSize())
        {
            error = "holds no MP3 frames";
            return {};
        }
        pos += (int64) i;
    }

    int frames = 0;
    // Follows frames by their computed sizes and stops at the file's end or at the first position
    // that does not parse.
    for (;;)
    {
        uint8 bytes[4];
        if (pos + 4 > fileSize || ! readAt (*in, pos, bytes, 4))
            break;

        const auto h = parseMp3Header (be32 (bytes), layer);
        if (! h.valid)
            break;
        if (h.size == 0)
        {
            error = "uses free-format MP3 frames";
            return {};
        }
        if (h.intensityStereo)
        {
            error = "uses intensity-stereo MP3 frames, which this decoder cannot read safely";
            return {};
        }
        layer = h.layer;
        pos += h.size;
        ++frames;
    }

    if (frames == 0)
    {
        error = "holds no MP3 frames";
        return {};
    }

    // Whatever follows the last frame is searched by the decoder too.
    if (pos < fileSize)
    {
        // A tail over maxMp3Tail is refused. A smaller one is scanned at every offset with the
        // chain's layer for intensity-stereo headers the decoder could reach.
        const auto tailSize = fileSize - pos;
        if (tailSize > maxMp3Tail)
        {
            error = "has a damaged MP3 frame sequence";
            return {};
        }
        juce::MemoryBlock tail ((size_t) tailSize);
        if (! readAt (*in, pos, tail.getData(), (int) tailSize))
            return {};
        if (anyIntensityHeader (tail, layer))
        {
            error = "uses intensity-stereo MP3 frames, which this decoder cannot read safely";
            return {};
        }
    }

    // Rewinds, since the reader starts wherever the stream is and the checks leave it after their
    // last read.
    in->setPosition (0);
    return in;
}

//==============================================================================
// FLAC and Ogg Vorbis: their decoders are the system's libraries; only the declared format is
// checked, so the buffer a pad allocates stays bounded.

std::unique_ptr<juce::InputStream> checkFlac (std::unique_ptr<juce::InputStream> in, juce::String& error)
{
    // Holds the marker, the first metadata block's 4-byte header and 18 bytes of its body; that
    // block's type (low 7 bits of byte 4) must be 0.
    uint8 info[4 + 4 + 18];
    if (! readAt (*in, 0, info, (int) sizeof (info)) || (info[4] & 0x7f) != 0)
    {
        error = "has no FLAC stream info";
        return {};
    }
    const auto* s = info + 8;
    // The rate is 20 bits spread over body bytes 10..12, and channels are 3 bits stored minus one,
    // so a field of 5 means 6 channels.
    const auto rate = (double) (((juce::uint32) s[10] << 12) | ((juce::uint32) s[11] << 4) | (s[12] >> 4));
    const auto channels = (unsigned int) ((s[12] >> 1) & 7) + 1;
    if (! saneFormat (channels, rate, error))
        return {};

    in->setPosition (0);
    return in;
}

std::unique_ptr<juce::InputStream> checkOgg (std::unique_ptr<juce::InputStream> in, juce::String& error)
{
    // Room for the 27-byte page header, up to 255 segment lengths (page[26] counts them) and 16
    // bytes of the first packet.
    uint8 page[27 + 255 + 16];
    const auto available = (int) std::min ((int64) sizeof (page), in->getTotalLength());
    // A short file reads fewer bytes; under 28 there is not even one segment length.
    if (! readAt (*in, 0, page, available) || available < 28)
    {
        error = "has no Vorbis header";
        return {};
    }
    // The first packet follows the segment table, so one segment puts it at byte 28. It must be
    // type 1 and "vorbis"; four bytes are skipped, then channels at +11 and rate at +12.
    const int packet = 27 + page[26];
    if (packet + 16 > available || page[packet] != 1 || std::memcmp (page + packet + 1, "vorbis", 6) != 0)
    {
        error = "has no Vorbis header";
        return {};
    }
    const auto channels = (unsigned int) page[packet + 11];
    const auto rate = (double) le32 (page + packet + 12);
    if (! saneFormat (channels, rate, error))
        return {};

    in->setPosition (0);
    return in;
}
} // namespace

namespace
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
/** Reads an open descriptor: the file that was checked, whatever its path names since. */
class DescriptorStream : public juce::InputStream
{
public:
    // Owns the descriptor and closes it on destruction. length is fixed when the file is opened,
    // so nothing written after the check is read.
    DescriptorStream (int descriptor, juce::int64 size) : fd (descriptor), length (size) {}
    ~DescriptorStream() override { ::close (fd); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jlimit ((juce::int64) 0, length, newPosition);
        return true;
    }

    // pread with an explicit offset keeps the position in this object rather than in the
    // descriptor. The loop retries on EINTR, keeps going after short reads, and returns what it
    // has on end of file or error.
    int read (void* dest, int numBytes) override
    {
        int done = 0;
        while (done < numBytes && position < length)
        {
            const auto n =
                ::pread (fd, static_cast<char*> (dest) + done, (size_t) (numBytes - done), (off_t) position);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += (int) n;
            position += n;
        }
        return done;
    }

private:
    int fd;
    juce::int64 length, position = 0;
};
#endif

/** Opens a regular file for reading; anything else (a FIFO, a device, a folder) is refused without
    blocking. The check is made on the open descriptor and the stream reads through it, so nothing
    swapped in at the path after the check is ever read. */
std::unique_ptr<juce::InputStream> openPlainFile (const juce::File& file, juce::String& error)
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // O_NONBLOCK makes opening a FIFO with no writer return at once; O_NOCTTY keeps a terminal
    // from becoming the controlling one; O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // No error is set here, so openReader reports "cannot be opened".
    if (fd < 0)
        return {};

    struct stat info;
    if (fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        error = "is not a plain file (a pipe, a device or a folder)";
        ::close (fd);
        return {};
    }
    // From here the stream owns the descriptor; the refused path above closed it itself.
    return std::make_unique<DescriptorStream> (fd, (juce::int64) info.st_size);
#else
    // Without the POSIX calls the file type is not checked; the path is opened as a plain file
    // stream.
    juce::ignoreUnused (error);
    auto in = std::make_unique<juce::FileInputStream> (file);
    return in->openedOk() ? std::move (in) : nullptr;
#endif
}
} // namespace

// Steps run in order: extension, open, size cap, 12-byte head, structural check, then the
// framework's reader. Each failure returns null with error set.
std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats,
                                                     const juce::File& file, juce::String& error)
{
    error = {};
    // Keeps the first reason, so a checker's specific message such as "has an unusual format
    // chunk" wins over the "is damaged" added after it.
    auto fail = [&error] (const juce::String& why) -> std::unique_ptr<juce::AudioFormatReader>
    {
        if (error.isEmpty())
            error = why;
        return {};
    };

    // The extension must still name a format we read, as the file chooser offers them.
    if (formats.findFormatForFileExtension (file.getFileExtension()) == nullptr)
        return fail ("is not a sound file type Velmora reads");

    // openPlainFile may already have set error, for a pipe or device, before returning null.
    auto in = openPlainFile (file, error);
    if (in == nullptr)
        return fail ("cannot be opened");

    const auto size = in->getTotalLength();
    if (size > maxFileBytes)
        return fail ("is larger than " + juce::String (maxFileBytes / (1024 * 1024)) + " MB");

    // Files under 12 bytes are refused before the tag tests read head.
    uint8 head[12] = {};
    if (size < 12 || in->read (head, 12) != 12)
        return fail ("is too short to be a sound file");

    std::unique_ptr<juce::InputStream> checked;
    const char* formatExtension = nullptr;

    // The format follows the content, not the extension: a WAV file named .mp3 passes through
    // checkWav and the WAV reader. The extension only has to be one the manager knows.
    if ((isTag (head, "RIFF") || isTag (head, "RF64")) && isTag (head + 8, "WAVE"))
    {
        checked = checkWav (std::move (in), head, error);
        formatExtension = ".wav";
    }
    else if (isTag (head, "FORM") && (isTag (head + 8, "AIFF") || isTag (head + 8, "AIFC")))
    {
        checked = checkAiff (std::move (in), head, error);
        formatExtension = ".aiff";
    }
    else if (isTag (head, "fLaC"))
    {
        checked = checkFlac (std::move (in), error);
        formatExtension = ".flac";
    }
    else if (isTag (head, "OggS"))
    {
        checked = checkOgg (std::move (in), error);
        formatExtension = ".ogg";
    }
    else if ((head[0] == 'I' && head[1] == 'D' && head[2] == '3') ||
             (head[0] == 0xff && (head[1] & 0xe0) == 0xe0))
    {
        checked = checkMp3 (std::move (in), head, error);
        formatExtension = ".mp3";
    }
    else
    {
        return fail ("is not in a sound format Velmora reads");
    }

    if (checked == nullptr)
        return fail ("is damaged");

    // Each format's fixed extension looks up the reader that matches the detected content,
    // whatever the file's own extension is.
    auto* format = formats.findFormatForFileExtension (formatExtension);
    if (format == nullptr)
        return fail ("is in a sound format this build cannot read");

    // release() hands the stream over; with true the format deletes it if it cannot open it, and
    // on success the reader owns it.
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (checked.release(), true));
    if (reader == nullptr)
        return fail ("could not be decoded");

    // Checked again on what the reader reports from the rebuilt header, since those are the values
    // a pad will use.
    if (! saneFormat (reader->numChannels, reader->sampleRate, error) || reader->lengthInSamples < 0)
        return fail ("declares an impossible format");

    return reader;
}
} // namespace samplefile
