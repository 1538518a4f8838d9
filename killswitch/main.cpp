// killswitch.exe: puts up or takes down the machine's traffic block (see README.md).

#include "KillSwitchCommand.h"
#include "KillSwitchRuleset.h"
#include "NftablesTransaction.h"

#include <iostream>

namespace {

enum ExitCode { Done = 0, FirewallRefused = 1, BadArguments = 2, NotInForce = 3 };

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The listing fails both when there is no table and when nftables cannot be read
// at all; only a readable firewall without the block is "not in force".
int reportStatus()
{
    std::string listing;
    std::string error;
    if (NftablesTransaction::apply(KillSwitchRuleset::status(), &listing, &error)) {
        const bool inForce = KillSwitchRuleset::isInForce(listing);
        std::cout << (inForce ? "killswitch: the block is in force"
                              : "killswitch: the block's rules are incomplete")
                  << std::endl;
        return inForce ? Done : NotInForce;
    }
    if (!NftablesTransaction::apply("list tables\n", &listing, &error)) {
        std::cerr << "killswitch: the firewall cannot be read: " << firstLine(error) << std::endl;
        return FirewallRefused;
    }
    std::cout << "killswitch: no block" << std::endl;
    return NotInForce;
}

} // namespace

int main(int argc, char** argv)
{
    KillSwitchCommand command;
    if (!KillSwitchCommand::parse(std::vector<std::string>(argv + 1, argv + argc), &command)) {
        std::cerr << KillSwitchCommand::usage() << std::endl;
        return BadArguments;
    }

    if (command.action() == KillSwitchCommand::Action::Status)
        return reportStatus();
    const bool enable = command.action() == KillSwitchCommand::Action::Enable;
    const std::string text = enable
                                 ? KillSwitchRuleset::enable(command.server(), command.allowsLocalNetwork(),
                                                             command.excludedRanges())
                                 : KillSwitchRuleset::disable();
    std::string error;
    if (!NftablesTransaction::apply(text, &error)) {
        std::cerr << "killswitch: the firewall refused the change: " << firstLine(error) << std::endl;
        return FirewallRefused;
    }
    if (enable)
        std::cout << "killswitch: traffic blocked except the tunnel and " << command.server()
                  << (command.allowsLocalNetwork() ? " and the local network" : "")
                  << (command.excludedRanges().empty() ? "" : " and the ranges kept outside the tunnel")
                  << std::endl;
    else
        std::cout << "killswitch: traffic block lifted" << std::endl;
    return Done;
}
