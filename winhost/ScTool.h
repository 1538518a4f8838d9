#pragma once

#include <QStringList>

// sc create|config|start|stop|delete|query|qc NAME [option= value ...]: the
// emulated service control manager (host::ServiceDatabase), answering as
// Windows' sc does, with the Windows error code as the exit code.
namespace ScTool {

int run(const QStringList& arguments);

} // namespace ScTool
