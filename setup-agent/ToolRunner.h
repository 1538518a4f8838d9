#pragma once

#include <QString>
#include <QStringList>

// Runs the outside tools of the setup (sc, tapinstall.exe) one at a time and
// logs each run under "SetupAgent".
class ToolRunner
{
public:
    // Starts program with arguments and waits up to 30 s; a program still
    // running then is killed. Fills output with the simplified non-empty lines
    // of its standard output and exitCode with its exit code, when given.
    // Returns whether the program finished within the wait.
    static bool runTool(const QString& program, const QStringList& arguments, QStringList* output = nullptr,
                        int* exitCode = nullptr);

    // Logs a tool's output lines under "Service management" when there are
    // any or the exit code is not 0.
    static void showToolOutput(const QStringList& output, int exitCode);
};
