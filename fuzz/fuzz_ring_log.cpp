// The client's reader of the tunnel library's binary ring log ("log.bin"): the
// input is the file's content as the client reads it.

#include "FuzzInput.h"
#include "WireGuardLogger.h"

namespace {

class RingLogReader : public WireGuardLogger
{
public:
    using WireGuardLogger::parse;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RingLogReader reader;
    reader.parse(FuzzInput::bytes(data, size));
    return 0;
}
