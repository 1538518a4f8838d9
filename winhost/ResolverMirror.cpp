/*
 * Passes netsh's DNS servers to ResolverFile: it finds the target path, drops blank entries, and
 * has ResolverFile::update rewrite the file through withAdapterServers. Either failure becomes a
 * message for the caller.
 */
#include "ResolverMirror.h"

#include "ResolverFile.h"

namespace ResolverMirror {

bool isRequested()
{
    return ResolverFile::isRequested();
}

bool write(const QStringList& servers, QString* error)
{
    std::string problem;
    const std::string path = ResolverFile::path(&problem);
    if (path.empty()) {
        *error = QString::fromStdString(problem);
        return false;
    }
    std::vector<std::string> adapterServers;
    for (const QString& server : servers) {
        if (!server.trimmed().isEmpty())
            adapterServers.push_back(server.trimmed().toStdString());
    }
    const auto change = [&](const std::string& text) {
        return ResolverFile::withAdapterServers(text, adapterServers);
    };
    if (!ResolverFile::update(path, change)) {
        *error = QStringLiteral("Cannot rewrite '%1'").arg(QString::fromStdString(path));
        return false;
    }
    return true;
}

} // namespace ResolverMirror
