// The kill switch tool's command line, one argument per line of the input. A
// command it takes must name a server that is a plain dotted IPv4 address.

#include "FuzzInput.h"
#include "KillSwitchCommand.h"

#include <arpa/inet.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KillSwitchCommand command;
    if (!KillSwitchCommand::parse(FuzzInput::lines(data, size), &command))
        return 0;
    if (command.action() == KillSwitchCommand::Action::Enable) {
        in_addr address;
        if (inet_pton(AF_INET, command.server().c_str(), &address) != 1)
            __builtin_trap();
    }
    return 0;
}
