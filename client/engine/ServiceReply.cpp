/*
 * Turns one reply line of the runner service into a ServiceReply: the prefix picks the kind, and
 * the comma-separated rest gives the process id, the code and the name.
 */
#include "ServiceReply.h"

#include <QStringList>

namespace {
const QString StartedPrefix = QStringLiteral("started:");
const QString FinishedPrefix = QStringLiteral("finished:");
} // namespace

ServiceReply ServiceReply::parse(const QString& line)
{
    ServiceReply reply;
    QString prefix;
    if (line.startsWith(StartedPrefix)) {
        reply.kind = Kind::Started;
        prefix = StartedPrefix;
    } else if (line.startsWith(FinishedPrefix)) {
        reply.kind = Kind::Finished;
        prefix = FinishedPrefix;
    } else {
        return reply;
    }

    QString rest = line;
    rest.remove(prefix);
    const QStringList parts = rest.split(QLatin1Char(','));
    if (parts.size() >= 2) {
        reply.processId = parts.at(0).toLongLong();
        bool ok = false;
        // A code that is not a plain decimal number gives 0 rather than a partial value.
        const uint code = parts.at(1).toUInt(&ok, 10);
        reply.code = ok ? code : 0;
    }
    // With fewer than two fields, as in "started:abc", the id and code stay 0 and the single field
    // becomes the name.
    reply.name = parts.isEmpty() ? QString() : parts.last();
    return reply;
}
