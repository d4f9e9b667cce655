// --undo and --redo: the sound history walked from the command line.
#include "Setup.h"

#include "plugin/PluginProcessor.h"

// Each label is read before its move, while it still names the step being undone or redone. The
// moves run in the order given, and the first impossible one throws.
void applyHistoryOptions (VelmoraProcessor& processor, const RenderOptions& options)
{
    for (const bool undo : options.historyMoves)
    {
        const auto label = undo ? processor.history.undoLabel() : processor.history.redoLabel();
        if (! (undo ? processor.undo() : processor.redo()))
            throw RenderError (undo ? "--undo: there is nothing (more) to undo"
                                    : "--redo: there is nothing to redo");
        if (! options.quiet)
            std::printf ("%s: %s\n", undo ? "undone" : "redone", label.toRawUTF8());
    }
}
