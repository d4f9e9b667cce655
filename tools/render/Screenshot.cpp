// --screenshot: the editor painted into an image, without a window or a display.
#include "Setup.h"

#include "plugin/PluginProcessor.h"
#include "plugin/PresetTags.h"
#include "ui/VelmoraEditor.h"

#include <cstdio>

void saveScreenshot (VelmoraProcessor& processor, const RenderOptions& options)
{
    if (options.screenshotFile == juce::File())
        return;

    if (options.scale)
        processor.editorScale = (float) *options.scale;
    processor.currentPage.store (options.drumsPage ? 1 : 0);

    VelmoraEditor editor (processor);
    // A fixed moment of the header's sweeping shine, so the same setup gives the same picture.
    editor.view.clockSeconds = 0.0;
    editor.view.visualiser.clock = 0.0;

    if (options.mixerPage)
        editor.view.drumPage.showView (1);

    if (options.browserPage)
    {
        // Every preset's tags first (measured now or read from the cache), so the list shows them.
        std::vector<Preset> all (factoryPresets().begin(), factoryPresets().end());
        all.insert (all.end(), processor.userPresets.begin(), processor.userPresets.end());
        juce::SharedResourcePointer<PresetTags>()->tagsNow (all);
        editor.view.presetPanel.open();
        if (options.search)
            editor.view.presetPanel.setQuery (*options.search);
    }

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    auto file = options.screenshotFile;
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.failedToOpen() || ! png.writeImageToStream (image, out))
        throw RenderError ("cannot write the screenshot to " + file.getFullPathName().toStdString());
    out.flush();

    if (! options.quiet)
        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
}
