#pragma once

#include <string>

// Hands one nftables text to the kernel through libnftables as a single batch:
// every command of it takes effect, or none does.
class NftablesTransaction
{
public:
    // False with nftables' message in error when the kernel refused the batch.
    static bool apply(const std::string& text, std::string* error);
    // As apply, with what nftables printed (a listing) in output.
    static bool apply(const std::string& text, std::string* output, std::string* error);
};
