/*
 * Runs nftables command text through libnftables, with a fresh context per call that the
 * unique_ptr frees on every return; apply is list with the output thrown away.
 */
#include "NftablesTransaction.h"

#include <memory>
#include <nftables/libnftables.h>

bool NftablesTransaction::apply(const std::string& text, std::string* error)
{
    std::string output;
    return list(text, &output, error);
}

bool NftablesTransaction::list(const std::string& text, std::string* output, std::string* error)
{
    const std::unique_ptr<nft_ctx, decltype(&nft_ctx_free)> context(nft_ctx_new(NFT_CTX_DEFAULT),
                                                                    nft_ctx_free);
    // error is written without a null check, so callers must pass a valid pointer.
    if (!context) {
        *error = "cannot open nftables";
        return false;
    }
    // Buffered, so that nftables' own messages come back here instead of
    // going to the terminal.
    nft_ctx_buffer_output(context.get());
    nft_ctx_buffer_error(context.get());
    if (nft_run_cmd_from_buffer(context.get(), text.c_str()) == 0) {
        const char* listing = nft_ctx_get_output_buffer(context.get());
        *output = listing != nullptr ? listing : "";
        return true;
    }
    // An empty or absent error buffer gets a fixed message, so error is never left empty on
    // failure.
    const char* message = nft_ctx_get_error_buffer(context.get());
    *error = message != nullptr && *message != '\0' ? message : "nftables refused the change";
    return false;
}
