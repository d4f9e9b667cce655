// --save-kit: the drum setup after rendering, saved as a user kit.
#include "FileAccess.h"
#include "Setup.h"

#include "core/UserFolder.h"
#include "core/UserNames.h"
#include "drums/SampleFile.h"
#include "plugin/PluginProcessor.h"

namespace
{
/** A kit save copies every pad's source file: one swapped for a FIFO would block the copy and a
    link to /dev/zero would fill the disk, so each must still be a plain file of sample size. */
void checkPadSources (const DrumMachine& drums)
{
    for (int pad = 0; pad < DrumMachine::numPads; ++pad)
        if (const auto sample = drums.getPadSample (pad); sample != nullptr && sample->file.isNotEmpty())
            if (! isPlainFileOfAtMost (juce::File (sample->file), samplefile::maxFileBytes))
                throw RenderError ("--save-kit: the sample of pad " + std::to_string (pad + 1) + ", " +
                                   sample->file.toStdString() + ", is no longer a plain sound file");
}
} // namespace

void checkKitSave (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveKitName.isEmpty())
        return;

    // The same rule the kit save applies, checked before anything is rendered.
    if (! usernames::isAcceptable (o.saveKitName))
        throw RenderError ("--save-kit: '" + o.saveKitName.toStdString() +
                           "' cannot name a kit (empty, only dots, "
                           "too long, or holding control characters or direction marks)");

    checkPadSources (processor.drums);
}

void saveKitOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveKitName.isEmpty())
        return;

    checkPadSources (processor.drums);
    if (! processor.drums.saveUserKit (o.saveKitName))
        throw RenderError ("--save-kit: couldn't save the kit '" + o.saveKitName.toStdString() + "' in " +
                           userfolder::kits().getFullPathName().toStdString() +
                           " (the name is empty or illegal, a pad's sample file no longer exists, or the"
                           " folder is not writable)");
}
