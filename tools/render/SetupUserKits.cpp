// --save-kit: the drum setup after rendering, saved as a user kit.
#include "Setup.h"

#include "plugin/PluginProcessor.h"
#include "plugin/UserFolder.h"

void saveKitOptions (VelmoraProcessor& processor, const RenderOptions& o)
{
    if (o.saveKitName.isEmpty())
        return;

    if (! processor.drums.saveUserKit (o.saveKitName))
        throw RenderError ("--save-kit: couldn't save the kit '" + o.saveKitName.toStdString() + "' in " +
                           userfolder::kits().getFullPathName().toStdString() +
                           " (the name is empty or illegal, a pad's sample file no longer exists, or the"
                           " folder is not writable)");
}
