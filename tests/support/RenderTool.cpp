/*
 * Runs the render executable with the given arguments, collects its standard output and error, and
 * waits up to a minute for its exit code.
 */
#include "support/RenderTool.h"

RenderToolRun runRenderTool (const juce::StringArray& args)
{
    juce::StringArray command{ VELMORA_RENDER_EXE };
    command.addArray (args);

    RenderToolRun run;
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}
