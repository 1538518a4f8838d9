#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// The home of the person who runs a client in a test: settings, logs and the
// session's runtime folder below a temporary folder of its own, and the socket
// of the client's UI probe (UiProbe) in the runtime folder.
class ClientHome
{
public:
    QString path() const { return m_folder.path(); }

    // The base environment pointed at this home, with the UI probe asked for.
    QProcessEnvironment environment(QProcessEnvironment base) const;
    // Makes the runtime folder (the owner's only), which a client needs at its start.
    bool prepareRuntimeFolder() const;

    QString probeSocket() const;
    // The client's settings file (its native store on this system).
    QString settingsFile() const;
    // The text of the client's log file(s).
    QString logText() const;

private:
    QString runtimeFolder() const;

    QTemporaryDir m_folder;
};
