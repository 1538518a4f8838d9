// The status lines the WireGuard tunnel service sends the client over its
// management link (state changes, errors, traffic counters), one per line of the
// input, handled as the client handles them.

#include "FuzzInput.h"
#include "WireGuardClient.h"

namespace {

class StatusReader : public WireGuardClient
{
public:
    void read(const QString& received)
    {
        const QString line = received.simplified();
        if (!line.isEmpty())
            handleStatusLine(line);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StatusReader reader;
    for (const std::string& line : FuzzInput::lines(data, size))
        reader.read(QString::fromUtf8(line.data(), int(line.size())));
    // Each counter alone, as the parser of a counter line sees it.
    quint64 bytes = 0;
    WireGuardClient::parseSize(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)), &bytes);
    return 0;
}
