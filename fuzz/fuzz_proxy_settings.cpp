// The DNS proxy stand-in's configuration: the input is a dnscrypt-proxy.toml,
// read by the proxy's TOML reader into its settings.

#include "FuzzInput.h"
#include "ProxySettings.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = FuzzInput::scratchFolder().filePath(QStringLiteral("dnscrypt-proxy.toml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    ProxySettings settings;
    QString error;
    settings.load(path, &error);
    return 0;
}
