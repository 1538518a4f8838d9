#pragma once

#include <QStringList>

// cmd /C "part && part ...": runs each part in turn, directly (never through a
// shell), until one fails; "chcp N" only reports the code page. The exit code
// is that of the last part run.
namespace CmdTool {

int run(const QStringList& arguments);

} // namespace CmdTool
