#pragma once

#include <QStringList>

// taskkill [/F] /IM NAME: ends every process whose executable name is NAME,
// with or without ".exe", letter case ignored; never itself. /F ends them at
// once (SIGKILL), otherwise they are asked to end (SIGTERM).
namespace TaskKillTool {

int run(const QStringList& arguments);

} // namespace TaskKillTool
