// The local DNS proxy's stand-in: "dnscrypt-proxy.exe -config FILE" reads the
// proxy's TOML configuration and serves plain DNS on its listen addresses until
// it is asked to end (SIGTERM, as taskkill without /F sends) or killed.

#include "ProxyServer.h"
#include "ProxySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// The configuration file named by -config (or --config), else the one beside the program.
QString configFileArgument(const QStringList& arguments)
{
    const int index =
        std::max(arguments.indexOf(QStringLiteral("-config")), arguments.indexOf(QStringLiteral("--config")));
    if (index >= 0 && index + 1 < arguments.size())
        return arguments.at(index + 1);
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dnscrypt-proxy.toml");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString configFile = QDir().absoluteFilePath(configFileArgument(application.arguments()));

    ProxySettings settings;
    QString error;
    if (!settings.load(configFile, &error)) {
        std::fprintf(stderr, "[FATAL] %s\n", qPrintable(error));
        return 1;
    }
    ProxyServer server(settings);
    if (!server.start())
        return 1;

    if (::pipe(signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    std::signal(SIGTERM, onTerminationSignal);
    std::signal(SIGINT, onTerminationSignal);

    const int exitCode = application.exec();
    server.log(QStringLiteral("NOTICE"), QStringLiteral("Stopped"));
    return exitCode;
}
