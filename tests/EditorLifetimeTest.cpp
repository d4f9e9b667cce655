// Opening and closing the editor as a host does, many times, leaves the heap as it found it. The
// live heap is read from the allocator; the sanitizer build runs the same test under
// LeakSanitizer, which names any block left behind.
#include "support/EditorHarness.h"

#include <malloc.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool heapIsMeasured = false; // the sanitizer's allocator: LeakSanitizer checks instead
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool heapIsMeasured = false;
#else
constexpr bool heapIsMeasured = true;
#endif
#else
constexpr bool heapIsMeasured = true;
#endif

/** Bytes the program holds from the allocator: small blocks in the arenas and the large ones it
    maps on its own (a canvas-sized image is one of those). */
size_t liveHeapBytes()
{
    juce::RenderingHelpers::SoftwareRendererSavedState::clearGlyphCache();
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

struct EditorLifetime : EditorTest
{
    /** One host open: the editor on the page the processor keeps, switched to the other page and
        back, painted, ticked, and deleted; then the messages it posted are let through. */
    void openAndClose (int cycle)
    {
        processor->currentPage.store (cycle % 2);
        std::unique_ptr<juce::AudioProcessorEditor> host (processor->createEditor());
        auto& shown = dynamic_cast<VelmoraEditor&> (*host).view;
        for (bool drums : { cycle % 2 == 0, cycle % 2 != 0 })
        {
            shown.showPage (drums);
            shown.timerCallback();
            shown.drumPage.timerCallback();
            shown.createComponentSnapshot (shown.getLocalBounds(), true, 1.0f);
        }
        host.reset();
        dispatch (5);
    }
};

TEST_F (EditorLifetime, OpenClose50Times)
{
    for (int i = 0; i < 3; ++i)
        processor->assistant.messages.push_back (
            { i % 2 == 0 ? ClaudeAssistant::Role::user : ClaudeAssistant::Role::assistant,
              "Message " + juce::String (i) +
                  ": a warm pad with a slow attack and a little chorus on top." });
    processor->assistant.messages.push_back ({ ClaudeAssistant::Role::error, "No connection." });
    processor->keyboardState.noteOn (1, 60, 0.8f);

    // The first openings fill what stays for the process: typefaces, font and path caches, the
    // timer thread.
    constexpr int warmUp = 10, cycles = 50;
    for (int cycle = 0; cycle < warmUp; ++cycle)
        openAndClose (cycle);
    const auto warm = liveHeapBytes();

    for (int cycle = warmUp; cycle < cycles; ++cycle)
        openAndClose (cycle);
    const auto after = liveHeapBytes();

    // The glyph cache is emptied before each reading (it grows by itself when many glyphs miss).
    // What is left over 40 openings is about 20 KB of blocks that fill once: the allocator's
    // per-thread caches keep up to seven freed blocks of each small size, counted as in use, and
    // the first openings fill them (with them switched off, GLIBC_TUNABLES=
    // glibc.malloc.tcache_count=0, the growth is under 3 KB). It levels off by the 50th opening and
    // stays flat over hundreds. An editor left undeleted adds about 500 KB per opening (21 MB
    // here); the bound of 48 KB fails a leak of 1.2 KB per opening. Smaller leaks are
    // LeakSanitizer's to name.
    if (! heapIsMeasured)
        return;
    const auto growth = after > warm ? after - warm : 0;
    EXPECT_LT (growth, (size_t) 48 * 1024) << "live heap grew from " << warm << " to " << after << " bytes";
    RecordProperty ("heapGrowthBytes", (int) growth);
    std::cout << "[ heap     ] warm " << warm << " bytes, after " << cycles << " openings " << after
              << " bytes, growth " << (long long) after - (long long) warm << " bytes\n";
}
