#pragma once

#include "diagnosis/finding.h"
#include "diagnosis/firewall_managers.h"
#include "diagnosis/nft_ruleset.h"
#include "protocol/device_family.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nimbrax::diagnosis {

// The host firewall as far as this process may see it.
struct FirewallView {
    std::variant<RulesetListing, RulesetUnreadable> ruleset;
    FirewallManagers managers;
};

FirewallView ReadFirewall();

// One finding per family when the ruleset could be read (its port is let in, may be dropped,
// or is dropped, with the rules and fixes); one saying it could not be read otherwise.
// `adapter` is the interface the replies come in on; empty for every adapter.
std::vector<Finding> CheckFirewall(const FirewallView& view, const std::string& adapter,
                                   const std::vector<protocol::DeviceFamily>& families);

} // namespace nimbrax::diagnosis
