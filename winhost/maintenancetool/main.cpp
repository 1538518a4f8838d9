// The installer's maintenance tool, as far as the client uses it (see MaintenanceTool.h).

#include "MaintenanceTool.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The folder the tool was started from: a test may link it into a folder of its own.
    const MaintenanceTool tool(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath());
    const QStringList arguments = application.arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--checkupdates")})
        return tool.checkUpdates();
    if (arguments == QStringList{QStringLiteral("--updater")})
        return tool.startUpdater();
    std::fprintf(stderr, "usage: maintenancetool --checkupdates | --updater\n");
    return 1;
}
