// The server list feed from the backend: an XML document of servers, decoded into
// the grouped and sorted list the client shows.

#include "FuzzInput.h"
#include "ServerListFeed.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parseServerList(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
