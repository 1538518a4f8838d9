// One program for every Windows tool stand-in: it acts as the tool it is
// started as (the base name of argv[0], ".exe" dropped, letter case ignored).

#include "CmdTool.h"
#include "DriverQueryTool.h"
#include "IpconfigTool.h"
#include "NetshTool.h"
#include "NvspBindTool.h"
#include "PnpUtilTool.h"
#include "RouteTool.h"
#include "ScTool.h"
#include "TapInstallTool.h"
#include "TaskKillTool.h"
#include "WmicTool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

namespace {

using ToolMain = int (*)(const QStringList& arguments);

const QMap<QString, ToolMain>& tools()
{
    static const QMap<QString, ToolMain> table{
        {QStringLiteral("cmd"), &CmdTool::run},
        {QStringLiteral("driverquery"), &DriverQueryTool::run},
        {QStringLiteral("pnputil"), &PnpUtilTool::run},
        {QStringLiteral("route"), &RouteTool::run},
        {QStringLiteral("taskkill"), &TaskKillTool::run},
        {QStringLiteral("ipconfig"), &IpconfigTool::run},
        {QStringLiteral("netsh"), &NetshTool::run},
        {QStringLiteral("wmic"), &WmicTool::run},
        {QStringLiteral("sc"), &ScTool::run},
        // Shipped in the application folder rather than the system's.
        {QStringLiteral("tapinstall"), &TapInstallTool::run},
        {QStringLiteral("nvspbind"), &NvspBindTool::run},
    };
    return table;
}

QString toolName(const char* programPath)
{
    QString name = QFileInfo(QString::fromLocal8Bit(programPath)).fileName().toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString name = toolName(argv[0]);
    const ToolMain tool = tools().value(name, nullptr);
    if (!tool) {
        std::fprintf(stderr, "winhost: no stand-in named '%s'\n", qPrintable(name));
        return 1;
    }
    QCoreApplication application(argc, argv);
    return tool(application.arguments().mid(1));
}
