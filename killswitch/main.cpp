// killswitch.exe: puts up or takes down the machine's traffic block (see README.md).

#include "KillSwitchCommand.h"
#include "KillSwitchRuleset.h"
#include "NftablesTransaction.h"

#include <iostream>

namespace {

// The status form answers with its exit code: Done when there is no block,
// Blocking when there is one.
enum ExitCode { Done = 0, FirewallRefused = 1, BadArguments = 2, Blocking = 3 };

// Keeps error messages to one line; text without a newline comes back whole, since find then
// yields npos.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Only reads the rule set. The exit code is 1 when nftables could not be asked, 0 without the
// block and 3 with it.
int reportStatus()
{
    std::string listing;
    std::string error;
    if (!NftablesTransaction::list(KillSwitchRuleset::listTables(), &listing, &error)) {
        std::cerr << "killswitch: the firewall could not be asked: " << firstLine(error) << std::endl;
        return FirewallRefused;
    }
    if (!KillSwitchRuleset::listsBlock(listing)) {
        std::cout << "killswitch: no traffic block" << std::endl;
        return Done;
    }
    std::cout << "killswitch: traffic blocked" << std::endl;
    return Blocking;
}

} // namespace

int main(int argc, char** argv)
{
    KillSwitchCommand command;
    // Takes the arguments after the program name; on a parse failure the usage goes to stderr and
    // the exit code is 2.
    if (!KillSwitchCommand::parse(std::vector<std::string>(argv + 1, argv + argc), &command)) {
        std::cerr << KillSwitchCommand::usage() << std::endl;
        return BadArguments;
    }

    if (command.action() == KillSwitchCommand::Action::Status)
        return reportStatus();

    const bool enable = command.action() == KillSwitchCommand::Action::Enable;
    // One text per run, so the whole change is one nftables batch; for enable it already contains
    // the delete of any earlier block.
    const std::string text = enable
                                 ? KillSwitchRuleset::enable(command.server(), command.allowsLocalNetwork(),
                                                             command.excludedRanges())
                                 : KillSwitchRuleset::disable();
    std::string error;
    if (!NftablesTransaction::apply(text, &error)) {
        std::cerr << "killswitch: the firewall refused the change: " << firstLine(error) << std::endl;
        return FirewallRefused;
    }
    // The message lists what the rule set lets through besides the tunnel, built from the same
    // command values that built the rules.
    if (enable)
        std::cout << "killswitch: traffic blocked except the tunnel and " << command.server()
                  << (command.allowsLocalNetwork() ? " and the local network" : "")
                  << (command.excludedRanges().empty() ? "" : " and the ranges kept outside the tunnel")
                  << std::endl;
    else
        std::cout << "killswitch: traffic block lifted" << std::endl;
    return Done;
}
