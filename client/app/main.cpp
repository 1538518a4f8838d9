// The client program: one instance per user session, high-DPI set-up, options,
// then the Application for the length of the event loop.

#include "Application.h"
#include "Brand.h"
#include "RestoreNetworkCommand.h"
#include "ScaleSelection.h"
#include "SingleInstance.h"
#include "SysInfo.h"
#include "TerminationSignal.h"
#include "UiProbe.h"
#include "host/HostEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

namespace {

Application::Options parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString());
    parser.addHelpOption();
    parser.addVersionOption();
    const bool classicOptionExists = Brand::classicViewSelectable && Brand::modernBuild;
    const QCommandLineOption classic({QStringLiteral("c"), QStringLiteral("classic")},
                                     QStringLiteral("Classic view."));
    const QCommandLineOption setup({QStringLiteral("s"), QStringLiteral("setup")},
                                   QStringLiteral("Initial setup."));
    // Handled before the window's application exists; listed here for --help.
    parser.addOption(QCommandLineOption(QString::fromLatin1(RestoreNetworkCommand::Option).mid(2),
                                        QStringLiteral("Restore the network without the window and exit.")));
    if (classicOptionExists)
        parser.addOption(classic);
    if (Brand::modernBuild)
        parser.addOption(setup);
    parser.process(app);

    Application::Options options;
    options.classicView = classicOptionExists ? parser.isSet(classic) : !Brand::modernBuild;
    options.setupRequested = Brand::modernBuild && parser.isSet(setup);
    return options;
}

void setApplicationNames()
{
    QCoreApplication::setApplicationName(Brand::productName());
    QCoreApplication::setOrganizationName(Brand::organizationName());
    QCoreApplication::setOrganizationDomain(Brand::organizationDomain());
    QCoreApplication::setApplicationVersion(SysInfo().appVersion());
}

// Needs no display: the desktop may be what is broken.
int restoreNetwork(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    setApplicationNames();
    QTextStream out(stdout);
    return RestoreNetworkCommand::run(out);
}

} // namespace

int main(int argc, char* argv[])
{
    // The system's tools and shared folders, as the platform gives them to every program.
    host::initializeProcessEnvironment();
    if (RestoreNetworkCommand::isRequested(argc, argv))
        return restoreNetwork(argc, argv);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    ScaleSelection::applyEnvironment(650);

    QApplication app(argc, argv);
    SingleInstance instance(Brand::productName());
    if (!instance.start(QString()))
        return 0;

    QApplication::setQuitOnLastWindowClosed(false);
    setApplicationNames();
    const Application::Options options = parseOptions(app);

    // Before the Application, so that an end requested during its start waits
    // for the event loop instead of killing the process half-way.
    TerminationSignal termination;
    int exitCode = 0;
    {
        Application application(options, &instance);
        const std::unique_ptr<UiProbe> probe = UiProbe::fromEnvironment();
        QObject::connect(&termination, &TerminationSignal::received, &application,
                         &Application::onExitActionClicked);
        exitCode = QApplication::exec();
    }
    return exitCode;
}
