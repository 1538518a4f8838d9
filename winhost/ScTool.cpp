/*
 * Emulates Windows' sc over host::ServiceDatabase. run strips an optional "\\server" word, takes
 * the command and the service name, and dispatches to one handler per command. Each handler looks
 * the service up with find, then changes or prints the record and reports through succeeded or
 * failed, which print sc's "[SC] call SUCCESS" or "FAILED" lines. The exit code is 0 on success,
 * the database's error code on failure, and 1639 for a usage problem. create and config share
 * applyOptions, which edits a ServiceRecord before it is stored.
 */
#include "ScTool.h"

#include "Console.h"
#include "host/ServiceDatabase.h"
#include "host/WindowsError.h"

#include <QMap>

namespace ScTool {
namespace {

// The exit code usage returns for every malformed command line.
const int errorInvalidCommandLine = 1639;

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Maps the database's error codes to Windows' message text. A code not in the table prints
// "Unknown error.", and failed still returns that code unchanged.
QString errorMessage(int error)
{
    static const QMap<int, QString> messages{
        {host::ErrorAccessDenied, QStringLiteral("Access is denied.")},
        {host::ErrorWriteFault, QStringLiteral("The system cannot write to the specified device.")},
        {host::ErrorInvalidName,
         QStringLiteral("The filename, directory name, or volume label syntax is incorrect.")},
        {host::ErrorDatabaseDoesNotExist, QStringLiteral("The database specified does not exist.")},
        {host::ErrorServiceStartFailed,
         QStringLiteral("The service did not respond to the start or control request in a timely fashion.")},
        {host::ErrorServiceAlreadyRunning, QStringLiteral("An instance of the service is already running.")},
        {host::ErrorServiceDoesNotExist,
         QStringLiteral("The specified service does not exist as an installed service.")},
        {host::ErrorServiceNotActive, QStringLiteral("The service has not been started.")},
        {host::ErrorServiceMarkedForDelete,
         QStringLiteral("The specified service has been marked for deletion.")},
        {host::ErrorServiceExists, QStringLiteral("The specified service already exists.")},
    };
    return messages.value(error, QStringLiteral("Unknown error."));
}

// Prints "[SC] OpenService FAILED <code>:", then a blank line, the message and another blank line.
// It returns the code itself, which becomes the process exit code.
int failed(const QString& call, int error)
{
    Console::writeLines({QStringLiteral("[SC] %1 FAILED %2:").arg(call).arg(error), QString(),
                         errorMessage(error), QString()});
    return error;
}

int succeeded(const QString& call)
{
    Console::writeLines({QStringLiteral("[SC] %1 SUCCESS").arg(call)});
    return 0;
}

int usage()
{
    Console::writeLines(
        {QStringLiteral("DESCRIPTION:"),
         QStringLiteral("        SC is a command line program used for communicating with the"),
         QStringLiteral("        Service Control Manager and services."), QStringLiteral("USAGE:"),
         QStringLiteral("        sc <command> [service name] <option1> <option2>..."),
         QStringLiteral("        commands: create config start stop delete query qc"),
         QStringLiteral(
             "        options:  binPath= DisplayName= start= depend= (a blank after each \"=\")")});
    return errorInvalidCommandLine;
}

// Maps each start= value sc accepts to the START_TYPE text that qc prints. applyOptions also
// checks start= values against these keys. The keys are lowercase, so callers lowercase the input
// before looking it up.
const QMap<QString, QString>& startTypeNames()
{
    static const QMap<QString, QString> names{{QStringLiteral("auto"), QStringLiteral("2   AUTO_START")},
                                              {QStringLiteral("demand"), QStringLiteral("3   DEMAND_START")},
                                              {QStringLiteral("disabled"), QStringLiteral("4   DISABLED")}};
    return names;
}

// Converts Qt strings into the std::string vector that ServiceRecord uses for dependencies.
std::vector<std::string> standardStrings(const QStringList& texts)
{
    std::vector<std::string> strings;
    for (const QString& text : texts)
        strings.push_back(text.toStdString());
    return strings;
}

// "binPath= X DisplayName= Y start= auto depend= A/B": each option word ends in
// "=" and its value is the next argument. False for anything else.
bool applyOptions(const QStringList& options, host::ServiceRecord* service)
{
    // An odd count means an option word has no value, for example "binPath=" as the last argument.
    // The whole option list is rejected.
    if (options.size() % 2 != 0)
        return false;
    for (int i = 0; i < options.size(); i += 2) {
        // Option words are compared lowercased, so "BinPath=" and "binpath=" both work. Values
        // keep their case, except the start= value, which is stored lowercased.
        const QString option = options.at(i).toLower();
        const QString value = options.at(i + 1);
        if (option == QLatin1String("binpath="))
            service->binaryPathName = value.toStdString();
        else if (option == QLatin1String("displayname="))
            service->displayName = value.toStdString();
        else if (option == QLatin1String("start=") && startTypeNames().contains(value.toLower()))
            service->startType = value.toLower().toStdString();
        else if (option == QLatin1String("depend="))
            service->dependencies = standardStrings(value.split(QLatin1Char('/'), Qt::SkipEmptyParts));
        else if (option != QLatin1String("type=") && option != QLatin1String("error=") &&
                 option != QLatin1String("obj="))
            return false;
    }
    return true;
}

int create(const host::ServiceDatabase& database, const QString& name, const QStringList& options)
{
    host::ServiceRecord service;
    service.keyName = name.toStdString();
    // create needs binPath=. Without it, or with bad options, it prints usage and the database is
    // not touched.
    if (!applyOptions(options, &service) || service.binaryPathName.empty())
        return usage();
    // With no DisplayName= the key name is used, so "sc create svc binPath= x" displays as "svc".
    if (service.displayName.empty())
        service.displayName = service.keyName;
    int error = 0;
    // On failure, the code that create reports becomes the exit code.
    return database.create(service, &error) ? succeeded(QStringLiteral("CreateService"))
                                            : failed(QStringLiteral("CreateService"), error);
}

// Loads the existing record first, so any option not given keeps its stored value. store then
// writes back the whole record.
int config(const host::ServiceDatabase& database, const QString& name, const QStringList& options)
{
    host::ServiceRecord service;
    int error = 0;
    if (!database.find(name.toStdString(), &service, &error))
        return failed(QStringLiteral("OpenService"), error);
    // Options are checked only after the lookup. A missing service therefore reports an
    // OpenService failure even when its options are also bad.
    if (!applyOptions(options, &service))
        return usage();
    return database.store(service, &error) ? succeeded(QStringLiteral("ChangeServiceConfig"))
                                           : failed(QStringLiteral("ChangeServiceConfig"), error);
}

// The status block that start, stop and query print.
void writeStatus(const host::ServiceRecord& service, const QString& state)
{
    // Only the name, the state and the PID vary; every other field is fixed text.
    Console::writeLines({QString(), QStringLiteral("SERVICE_NAME: %1").arg(text(service.keyName)),
                         QStringLiteral("        TYPE               : 10  WIN32_OWN_PROCESS"),
                         QStringLiteral("        STATE              : %1").arg(state),
                         QStringLiteral("        WIN32_EXIT_CODE    : 0  (0x0)"),
                         QStringLiteral("        SERVICE_EXIT_CODE  : 0  (0x0)"),
                         QStringLiteral("        CHECKPOINT         : 0x0"),
                         QStringLiteral("        WAIT_HINT          : 0x0"),
                         QStringLiteral("        PID                : %1").arg(service.processId),
                         QString()});
}

// Runs a control call, then prints the service's status under the given state.
int control(const host::ServiceDatabase& database, const QString& name, const QString& call,
            bool (host::ServiceDatabase::*operation)(const std::string&, int*) const, const QString& state)
{
    host::ServiceRecord service;
    int error = 0;
    if (!database.find(name.toStdString(), &service, &error))
        return failed(QStringLiteral("OpenService"), error);
    // operation is a ServiceDatabase member pointer, start or stop. It is called on the key name
    // the lookup returned, not on the name the user typed.
    if (!(database.*operation)(service.keyName, &error))
        return failed(call, error);
    // The record is read again so the printed PID follows the start or stop. The state shown is
    // the pending state the caller passed in, not one read from the database.
    database.find(name.toStdString(), &service, &error);
    writeStatus(service, state);
    return 0;
}

int remove(const host::ServiceDatabase& database, const QString& name)
{
    host::ServiceRecord service;
    int error = 0;
    // The lookup comes first so that a missing name fails as OpenService, the way sc reports it;
    // the delete then uses the stored key name.
    if (!database.find(name.toStdString(), &service, &error))
        return failed(QStringLiteral("OpenService"), error);
    return database.remove(service.keyName, &error) ? succeeded(QStringLiteral("DeleteService"))
                                                    : failed(QStringLiteral("DeleteService"), error);
}

int query(const host::ServiceDatabase& database, const QString& name)
{
    host::ServiceRecord service;
    int error = 0;
    if (!database.find(name.toStdString(), &service, &error))
        return failed(QStringLiteral("EnumQueryServicesStatus:OpenService"), error);
    // The state comes from the PID alone: a non-zero processId prints RUNNING and zero prints
    // STOPPED.
    writeStatus(service,
                service.processId != 0 ? QStringLiteral("4  RUNNING") : QStringLiteral("1  STOPPED"));
    return 0;
}

int queryConfig(const host::ServiceDatabase& database, const QString& name)
{
    host::ServiceRecord service;
    int error = 0;
    if (!database.find(name.toStdString(), &service, &error))
        return failed(QStringLiteral("OpenService"), error);
    // START_TYPE looks up the stored type in startTypeNames. A stored value outside its keys
    // prints an empty field.
    QStringList lines{QStringLiteral("[SC] QueryServiceConfig SUCCESS"),
                      QString(),
                      QStringLiteral("SERVICE_NAME: %1").arg(text(service.keyName)),
                      QStringLiteral("        TYPE               : 10  WIN32_OWN_PROCESS"),
                      QStringLiteral("        START_TYPE         : %1")
                          .arg(startTypeNames().value(text(service.startType))),
                      QStringLiteral("        ERROR_CONTROL      : 1   NORMAL"),
                      QStringLiteral("        BINARY_PATH_NAME   : %1").arg(text(service.binaryPathName)),
                      QStringLiteral("        LOAD_ORDER_GROUP   :"),
                      QStringLiteral("        TAG                : 0"),
                      QStringLiteral("        DISPLAY_NAME       : %1").arg(text(service.displayName))};
    const int dependencyCount = int(service.dependencies.size());
    // At least one DEPENDENCIES line is always printed, and it is empty when there are none.
    // Further lines are indented 27 blanks, the width of the first label, so dependencies A and B
    // print "DEPENDENCIES       : A", then 27 blanks followed by ": B".
    for (int i = 0; i < qMax(1, dependencyCount); ++i)
        lines.append(QStringLiteral("%1: %2").arg(
            i == 0 ? QStringLiteral("        DEPENDENCIES       ") : QString(27, QLatin1Char(' ')),
            i < dependencyCount ? text(service.dependencies[i]) : QString()));
    lines << QStringLiteral("        SERVICE_START_NAME : LocalSystem") << QString();
    Console::writeLines(lines);
    return 0;
}

} // namespace

int run(const QStringList& arguments)
{
    QStringList words = arguments;
    // "sc \\server command ...": only the local machine exists here.
    if (!words.isEmpty() && words.first().startsWith(QLatin1String("\\\\")))
        words.removeFirst();
    // A command and a service name are both required, so "sc query" alone prints usage.
    if (words.size() < 2)
        return usage();
    // The command is matched lowercased, while the name keeps its case and is passed on as given.
    const QString command = words.takeFirst().toLower();
    const QString name = words.takeFirst();
    // One database object serves the whole call, and each handler receives it by const reference.
    const host::ServiceDatabase database;
    if (command == QLatin1String("create"))
        return create(database, name, words);
    if (command == QLatin1String("config"))
        return config(database, name, words);
    if (command == QLatin1String("start"))
        return control(database, name, QStringLiteral("StartService"), &host::ServiceDatabase::start,
                       QStringLiteral("2  START_PENDING"));
    if (command == QLatin1String("stop"))
        return control(database, name, QStringLiteral("ControlService"), &host::ServiceDatabase::stop,
                       QStringLiteral("3  STOP_PENDING"));
    if (command == QLatin1String("delete"))
        return remove(database, name);
    if (command == QLatin1String("query"))
        return query(database, name);
    if (command == QLatin1String("qc"))
        return queryConfig(database, name);
    // An unknown command prints usage and returns 1639.
    return usage();
}

} // namespace ScTool
