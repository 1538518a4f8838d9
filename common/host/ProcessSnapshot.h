#pragma once

#include "host/ProcessStatus.h"

#include <QString>
#include <QVector>

namespace host {

// One process as the system's process snapshot lists it.
struct ProcessEntry
{
    qint64 processId = 0;
    // The executable's file name, for example "openvpn" or "runner-service.exe".
    QString executableName;
    // The executable's full path; empty when the process cannot be queried
    // (another user's process, a kernel thread).
    QString imagePath;
};

// Every live process of the host (the equivalent of a Toolhelp snapshot).
// Processes that have ended but were not yet reaped by their parent are not listed.
QVector<ProcessEntry> takeProcessSnapshot();

} // namespace host
