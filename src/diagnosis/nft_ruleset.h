#pragma once

#include <string>
#include <variant>

namespace nimbrax::diagnosis {

// The nftables ruleset of the calling thread's network namespace, twice: as JSON to analyse
// and as nft prints it (with rule handles) to quote.
struct RulesetListing {
    std::string json;
    std::string text;
};

struct RulesetUnreadable {
    std::string reason; // as libnftables put it, e.g. "Operation not permitted"
};

// Reading needs CAP_NET_ADMIN.
std::variant<RulesetListing, RulesetUnreadable> ListRuleset();

} // namespace nimbrax::diagnosis
