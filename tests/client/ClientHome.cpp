/*
 * Gives a client a home of its own under a temporary folder that is deleted with the object. It
 * points HOME and the XDG folders of a child's environment into it, finds the runtime folder and
 * probe socket below it, and gathers the client's logs back out of it.
 */
#include "ClientHome.h"

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QProcessEnvironment ClientHome::environment(QProcessEnvironment base) const
{
    // Settings and logs land under this temporary folder, so no run touches the real user's files
    // or sees another run's.
    base.insert(QStringLiteral("HOME"), path());
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/config"));
    base.insert(QStringLiteral("XDG_DATA_HOME"), path() + QStringLiteral("/data"));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    base.insert(QStringLiteral("ORVANE_UI_PROBE"), probeSocket());
    base.remove(QStringLiteral("DESKTOP_SESSION"));
    return base;
}

bool ClientHome::prepareRuntimeFolder() const
{
    // The runtime folder is made with owner-only read, write and execute (0700); the result is
    // false if either step fails.
    return QDir().mkpath(runtimeFolder()) &&
           QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ClientHome::runtimeFolder() const
{
    return path() + QStringLiteral("/run");
}

QString ClientHome::probeSocket() const
{
    return runtimeFolder() + QStringLiteral("/ui-probe");
}

QString ClientHome::settingsFile() const
{
    return path() + QStringLiteral("/config/VPN/Orvane VPN.conf");
}

QString ClientHome::logText() const
{
    QString text;
    // Every *.log file at any depth below data is appended in the iterator's order; with no log
    // yet the result is empty.
    QDirIterator files(path() + QStringLiteral("/data"), {QStringLiteral("*.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        text += QString::fromUtf8(TestFiles::readFile(files.next()));
    return text;
}
