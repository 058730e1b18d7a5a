#pragma once

#include "diagnosis/nft_ruleset.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which nftables input rules would drop a device's reply. The reply is modelled as the kernel
// sees it: IPv4, UDP from and to the family port, a new connection-tracking state (a reply to
// a broadcast matches no connection), on the adapter's interface, from an address not known.
namespace nimbrax::diagnosis {

struct ReplyPacket {
    std::uint16_t port = 0;
    std::optional<std::string> inInterface; // none: any adapter
};

enum class Certainty { Certain, Possible };

struct BlockingRule {
    Certainty certainty = Certainty::Certain;
    std::string family, table, chain; // where the rule stands
    std::string baseChain;            // the input-hook chain the reply passes through
    std::string text;                 // the rule, or the base chain's policy line, as nft prints it
    bool policy = false;
};

// Rules and policies that drop or reject the reply, at most one certain one per input-hook
// chain. Nothing when the JSON listing cannot be understood.
std::optional<std::vector<BlockingRule>> BlockingRules(const RulesetListing& listing,
                                                       const ReplyPacket& packet);

} // namespace nimbrax::diagnosis
