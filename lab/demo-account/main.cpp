// demo-account: stores an account in the client's settings as a person's login
// with "remember me" would, so that the client logs in at its start; with
// --connect it also connects to the chosen server once logged in (the
// "connect to last location" setting). scripts/demo runs it with the client's
// home folder. The password comes on standard input, never on the command line;
// with --no-login the account stays out and the client starts on its login page.
// The look options set what the pictures of scripts/screenshots --real show.
//
//   demo-account --deployment APP/deployment.ini --server ADDRESS
//                [--protocol 0-3] [--connect] [--light] [--wide] [--language CODE]
//                (USER < PASSWORD | --no-login)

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
    const QCommandLineOption deployment(
        QStringLiteral("deployment"), QStringLiteral("the client's deployment.ini"), QStringLiteral("file"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("server address to select"),
                                    QStringLiteral("address"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("0 OpenVPN UDP, 1 OpenVPN TCP, 2 Stealth, 3 WireGuard"),
                                      QStringLiteral("number"));
    const QCommandLineOption connect(QStringLiteral("connect"), QStringLiteral("connect once logged in"));
    const QCommandLineOption noLogin(QStringLiteral("no-login"), QStringLiteral("store no account"));
    const QCommandLineOption light(QStringLiteral("light"), QStringLiteral("light mode"));
    const QCommandLineOption wide(QStringLiteral("wide"), QStringLiteral("wide window"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("user interface language"),
                                      QStringLiteral("code"));
    parser.addOptions({deployment, server, protocol, connect, noLogin, light, wide, language});
    parser.addPositionalArgument(QStringLiteral("user"), QStringLiteral("the account's user name"));
    parser.process(application);

    const bool login = !parser.isSet(noLogin);
    const QString password = login ? QTextStream(stdin).readLine() : QString();
    if (parser.positionalArguments().size() != (login ? 1 : 0) || !parser.isSet(deployment) ||
        !parser.isSet(server) || (login && password.isEmpty())) {
        std::fputs(
            "demo-account: needs --deployment, --server, and a user name with the password on standard input "
            "or --no-login\n",
            stderr);
        return 2;
    }

    // The client's own settings rules and credential encryption, with the
    // deployment's key. The client checks the protocol against the machine.
    GeneralSettings::Context context;
    context.wireGuardSupported = true;
    context.credentialKey = Deployment(parser.value(deployment)).credentialKey();
    GeneralSettings settings(context);
    if (login) {
        settings.setUserName(parser.positionalArguments().constFirst());
        settings.setPassword(password);
    }
    settings.setConnectToLastLocation(parser.isSet(connect));
    if (parser.isSet(protocol))
        settings.setNetworkProtocol(parser.value(protocol).toInt());
    if (parser.isSet(language))
        settings.languageSettings()->setLanguage(parser.value(language));
    settings.modernUiSettings()->setRememberMe(login);
    settings.modernUiSettings()->setDarkMode(!parser.isSet(light));
    settings.modernUiSettings()->setWideMode(parser.isSet(wide));
    settings.saveCurrentServerId(parser.value(server));
    if (!settings.isWritable()) {
        std::fprintf(stderr, "demo-account: cannot write %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    return 0;
}
