// Logs its arguments as a helper program (DNS helper, adapter tool) would:
// one info line each, into "<program>.log" in the shared data folder.
// Exits with 1 when the Logger cannot initialize.
#include "Logger.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    Logger::setProgramKind(Logger::ProgramKind::Helper);
    if (!Logger::instance()->isInitialized())
        return 1;
    const QStringList messages = application.arguments().mid(1);
    for (const QString& message : messages)
        qInfo().noquote() << message;
    return 0;
}
