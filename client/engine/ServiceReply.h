#pragma once

#include <QString>

// One reply line of the runner service: "started:<pid>,<code>,<name>" or
// "finished:<pid>,<exit code>,<name>". Other lines (error lines included) parse
// as Kind::None. Replies are matched by name.
struct ServiceReply
{
    enum class Kind { None, Started, Finished };

    Kind kind = Kind::None;
    qint64 processId = 0;
    uint code = 0;
    QString name;

    static ServiceReply parse(const QString& line);
};
