#pragma once

#include <string>

// Hands one nftables text to the kernel through libnftables as a single batch:
// every command of it takes effect, or none does.
class NftablesTransaction
{
public:
    // False with nftables' message in error when the kernel refused the batch.
    static bool apply(const std::string& text, std::string* error);
    // The text's listing in output; false with nftables' message in error when
    // nftables could not be asked.
    static bool list(const std::string& text, std::string* output, std::string* error);
};
