/*
 * Parses "/e|/d ADAPTER COMPONENT" and calls host::ProtocolBindings::setEnabled for every adapter
 * in host::AdapterTable whose description, connection name or GUID equals ADAPTER in any letter
 * case. Success lines are collected and printed only after the loop, so a failed write on one
 * adapter stops the run, and no success lines are printed even for adapters already changed.
 */
#include "NvspBindTool.h"

#include "Console.h"
#include "host/AdapterTable.h"
#include "host/ProtocolBindings.h"

namespace NvspBindTool {
namespace {

const int exitUsage = 1;
const int exitNoAdapter = 2;
const int exitWriteFailed = 3;

bool names(const host::EmulatedAdapter& adapter, const QString& name)
{
    // Empty fields are skipped, so an adapter never matches through a blank description or
    // connection name.
    for (const QString& candidate : {adapter.description, adapter.connectionName, adapter.guid}) {
        if (!candidate.isEmpty() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int usage()
{
    Console::writeErrorLines({QStringLiteral("usage: nvspbind.exe /e|/d <adapter> <component id>"),
                              QStringLiteral("  /e binds the component to the adapter, /d unbinds it")});
    return exitUsage;
}

} // namespace

int run(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return usage();
    // The action compares in any letter case.
    const QString action = arguments.at(0).toLower();
    if (action != QLatin1String("/e") && action != QLatin1String("/d"))
        return usage();
    const bool enable = action == QLatin1String("/e");
    const QString& adapterName = arguments.at(1);
    const QString& component = arguments.at(2);
    // The component id is checked before any adapter is looked at, so a bad id is a usage error
    // whether or not the adapter exists.
    if (!host::ProtocolBindings::isValidComponentId(component))
        return usage();

    QStringList lines;
    // Stays exitNoAdapter until at least one adapter has been changed; every matching adapter is
    // changed, not just the first.
    int exitCode = exitNoAdapter;
    for (const host::EmulatedAdapter& adapter : host::AdapterTable::load()) {
        if (!names(adapter, adapterName))
            continue;
        if (!host::ProtocolBindings::setEnabled(adapter.guid, component, enable)) {
            Console::writeErrorLines(
                {QStringLiteral("cannot change binding '%1' on %2").arg(component, adapter.guid)});
            // Returns at once; adapters changed earlier in the loop keep their new binding.
            return exitWriteFailed;
        }
        lines.append(QStringLiteral("%1 %2 on %3 (%4)")
                         .arg(enable ? QStringLiteral("enabled") : QStringLiteral("disabled"), component,
                              adapter.guid, adapter.connectionName));
        exitCode = 0;
    }
    if (exitCode == exitNoAdapter)
        Console::writeErrorLines({QStringLiteral("no adapter named '%1'").arg(adapterName)});
    Console::writeLines(lines);
    return exitCode;
}

} // namespace NvspBindTool
