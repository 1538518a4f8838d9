#include "ResolverMirror.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ResolverMirror {
namespace {

const char* const SwitchVariable = "WINHOST_RESOLVER_NETNS";

// A name as "ip netns add" takes it, which cannot lead out of /etc/netns.
bool isNamespaceName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    return form.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

QByteArray resolverText(const QStringList& servers, const QByteArray& previous)
{
    QByteArray text;
    for (const QString& server : servers) {
        if (!server.trimmed().isEmpty())
            text += "nameserver " + server.trimmed().toLatin1() + '\n';
    }
    for (const QByteArray& line : previous.split('\n')) {
        if (!line.isEmpty() && !line.trimmed().startsWith("nameserver"))
            text += line + '\n';
    }
    return text;
}

} // namespace

bool isRequested()
{
    return qEnvironmentVariableIsSet(SwitchVariable);
}

bool write(const QStringList& servers, QString* error)
{
    const QString name = qEnvironmentVariable(SwitchVariable);
    if (!isNamespaceName(name)) {
        *error =
            QStringLiteral("%1 names no network namespace: '%2'").arg(QLatin1String(SwitchVariable), name);
        return false;
    }
    const QString path = QStringLiteral("/etc/netns/%1/resolv.conf").arg(name);
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        *error = QStringLiteral("Cannot rewrite '%1'").arg(path);
        return false;
    }
    const QByteArray text = resolverText(servers, file.readAll());
    // Emptied and written again, never replaced: the mounted file stays the same one.
    if (!file.seek(0) || !file.resize(0) || file.write(text) != text.size()) {
        *error = QStringLiteral("Cannot rewrite '%1'").arg(path);
        return false;
    }
    return true;
}

} // namespace ResolverMirror
