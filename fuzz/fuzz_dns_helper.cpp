// The DNS helper's job from its command line and from its data file dns.dat.
// The input holds the arguments, one per line, then a line "%%" and the data
// file's content: the arguments are read as the helper reads its command line,
// the recorded user servers as "reset" reads them.

#include "Dns.h"
#include "FuzzInput.h"
#include "NetworkConnectionList.h"

#include <QFile>
#include <QSettings>

namespace {

class DnsJob : public Dns
{
public:
    using Dns::Dns;
    using Dns::recordedArguments;

    void readArguments() const
    {
        NetworkConnectionList requested;
        const Servers servers = parseArguments(requested);
        Q_UNUSED(servers)
    }
};

void readDataFile(const QByteArray& content)
{
    // A fresh name for each input: the settings cache would take an equal-sized
    // file written within the same second for the one it read before.
    static int number = 0;
    const QString path = FuzzInput::scratchFolder().filePath(QStringLiteral("dns-%1.dat").arg(++number));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content);
    file.close();
    {
        const DnsJob reader(QStringList{QStringLiteral("reset")});
        const QSettings data(path, QSettings::IniFormat);
        const QStringList arguments = reader.recordedArguments(data);
        if (!arguments.isEmpty())
            DnsJob(QStringList{QStringLiteral("user")} + arguments).readArguments();
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzInput::bytes(data, size);
    const int separator = input.indexOf("\n%%\n");
    const QByteArray argumentText = separator < 0 ? input : input.left(separator);
    QStringList arguments;
    for (const QByteArray& line : argumentText.split('\n'))
        arguments.append(QString::fromUtf8(line));

    const DnsJob job(arguments);
    if (job.isValid())
        job.readArguments();
    if (separator >= 0)
        readDataFile(input.mid(separator + 4));
    return 0;
}
