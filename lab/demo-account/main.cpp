// demo-account: stores an account in the client's settings as a person's login
// with "remember me" would, so that the client logs in at its start; with
// --connect it also connects to the chosen server once logged in (the
// "connect to last location" setting). scripts/demo runs it with the client's
// home folder. The password comes on standard input, never on the command line.
//
//   demo-account --deployment APP/deployment.ini --server ADDRESS
//                [--protocol 0-3] [--connect] USER < PASSWORD

#include "Deployment.h"
#include "GeneralSettings.h"
#include "ModernUiSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stores an account in the client's settings."));
    parser.addHelpOption();
    const QCommandLineOption deployment(QStringLiteral("deployment"), QStringLiteral("the client's deployment.ini"),
                                        QStringLiteral("file"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("server address to select"),
                                    QStringLiteral("address"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("0 OpenVPN UDP, 1 OpenVPN TCP, 2 Stealth, 3 WireGuard"),
                                      QStringLiteral("number"));
    const QCommandLineOption connect(QStringLiteral("connect"), QStringLiteral("connect once logged in"));
    parser.addOptions({deployment, server, protocol, connect});
    parser.addPositionalArgument(QStringLiteral("user"), QStringLiteral("the account's user name"));
    parser.process(application);

    const QString password = QTextStream(stdin).readLine();
    if (parser.positionalArguments().size() != 1 || !parser.isSet(deployment) || !parser.isSet(server)
        || password.isEmpty()) {
        std::fputs("demo-account: needs --deployment, --server, a user name and the password on standard input\n",
                   stderr);
        return 2;
    }

    // The client's own settings rules and credential encryption, with the
    // deployment's key. The client checks the protocol against the machine.
    GeneralSettings::Context context;
    context.wireGuardSupported = true;
    context.credentialKey = Deployment(parser.value(deployment)).credentialKey();
    GeneralSettings settings(context);
    settings.setUserName(parser.positionalArguments().constFirst());
    settings.setPassword(password);
    settings.setConnectToLastLocation(parser.isSet(connect));
    if (parser.isSet(protocol))
        settings.setNetworkProtocol(parser.value(protocol).toInt());
    settings.modernUiSettings()->setRememberMe(true);
    settings.saveCurrentServerId(parser.value(server));
    if (!settings.isWritable()) {
        std::fprintf(stderr, "demo-account: cannot write %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    return 0;
}
