#pragma once

#include "RenderOptions.h"

class VelmoraProcessor;

// Each step throws RenderError with a clear message when its input is bad.

/** --set ID=VALUE: plain units, choice names, on/off for switches. */
void applyParameterSets (VelmoraProcessor&, const RenderOptions&);

/** --state FILE before everything else; --save-state FILE after rendering. */
void applyStateOptions (VelmoraProcessor&, const RenderOptions&);
void saveStateOptions (VelmoraProcessor&, const RenderOptions&);

/** --preset; --list-presets; --save-preset with --category. */
void applyPresetOptions (VelmoraProcessor&, const RenderOptions&);
void listPresets (VelmoraProcessor&);
void savePresetOptions (VelmoraProcessor&, const RenderOptions&);

/** --kit and --load-kit (whole kits), then --groove, --sample, --drum-mode, --drums-play;
    --save-kit after rendering. */
void applyKitOptions (VelmoraProcessor&, const RenderOptions&);
void applyDrumOptions (VelmoraProcessor&, const RenderOptions&);
void saveKitOptions (VelmoraProcessor&, const RenderOptions&);

/** --screenshot FILE.png with --page and --scale: paints the editor offscreen into a PNG. */
void saveScreenshot (VelmoraProcessor&, const RenderOptions&);
/** --store-api-key reads a key from standard input into the owner-only settings file. */
void storeApiKeyOption (VelmoraProcessor&, const RenderOptions&);

/** --ask lines, each sent and answered in turn, chat lines printed as "role: text"; then the
    glides and requested saves run out. False when an exchange ended in an error line. */
bool runAssistantOptions (VelmoraProcessor&, const RenderOptions&);
