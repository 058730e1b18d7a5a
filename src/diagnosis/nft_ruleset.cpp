/*
 * Lists the nftables ruleset through libnftables in two formats, or tells why that failed.
 * ListRuleset first lets CannotList test the preconditions, then runs the same command twice
 * through List, once for each format. Each run has a context of its own, and the first failure
 * ends the work, so a caller gets both texts or a reason.
 */
#include "diagnosis/nft_ruleset.h"

#include "diagnosis/network_settings.h"

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <memory>
#include <nftables/libnftables.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace nimbrax::diagnosis {
namespace {

using Context = std::unique_ptr<nft_ctx, decltype(&nft_ctx_free)>;

// A null pointer counts as empty text, which List then replaces with a reason of its own.
std::string Trimmed(const char* text) {
    std::string trimmed = text == nullptr ? "" : text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) {
        trimmed.pop_back();
    }
    return trimmed;
}

std::variant<std::string, RulesetUnreadable> List(unsigned flags) {
    const Context context(nft_ctx_new(NFT_CTX_DEFAULT), &nft_ctx_free);
    if (!context) {
        return RulesetUnreadable{"libnftables could not be started"};
    }
    nft_ctx_output_set_flags(context.get(), flags);
    // Both buffers must be set up before the command runs, so that the listing and the errors land
    // in the context instead of on the process's own output streams.
    if (nft_ctx_buffer_output(context.get()) != 0 || nft_ctx_buffer_error(context.get()) != 0) {
        return RulesetUnreadable{"libnftables could not buffer its output"};
    }
    if (nft_run_cmd_from_buffer(context.get(), "list ruleset") != 0) {
        std::string reason = Trimmed(nft_ctx_get_error_buffer(context.get()));
        return RulesetUnreadable{reason.empty() ? "listing the ruleset failed" : reason};
    }
    // The buffer belongs to the context, which is freed on return, so the text is copied out.
    return std::string(nft_ctx_get_output_buffer(context.get()));
}

// libnftables ends the whole process when it cannot open its netlink socket, and writes to
// stderr when it lacks the privilege: both are found out first.
std::optional<RulesetUnreadable> CannotList() {
    if (!HasNetAdminCapability()) {
        return RulesetUnreadable{"reading it needs CAP_NET_ADMIN (run with sudo)"};
    }
    const int probe = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_NETFILTER);
    if (probe < 0) {
        return RulesetUnreadable{std::string("no netfilter netlink socket: ") +
                                 std::strerror(errno)};
    }
    // The socket was opened only to learn whether it can be; libnftables opens its own.
    close(probe);
    return std::nullopt;
}

} // namespace

std::variant<RulesetListing, RulesetUnreadable> ListRuleset() {
    if (auto unreadable = CannotList()) {
        return *unreadable;
    }
    auto json = List(NFT_CTX_OUTPUT_JSON);
    if (auto* failed = std::get_if<RulesetUnreadable>(&json)) {
        return *failed;
    }
    // This is a second, separate listing: a rule changed in between can appear in one text and not
    // in the other.
    auto text = List(NFT_CTX_OUTPUT_HANDLE);
    if (auto* failed = std::get_if<RulesetUnreadable>(&text)) {
        return *failed;
    }
    return RulesetListing{std::get<std::string>(json), std::get<std::string>(text)};
}

} // namespace nimbrax::diagnosis
