#pragma once

#include "diagnosis/firewall_rules.h"

#include <functional>
#include <nlohmann/json.hpp>

// Whether an nftables JSON match expression holds for a device's reply.
namespace nimbrax::diagnosis {

// Three-valued: an expression about something the reply's model does not know (the source
// address, a mark, an iptables extension) may hold or not.
enum class Tri { No, Maybe, Yes };

Tri And(Tri a, Tri b);

// The elements of a named set or map ("@name") of the rule's table; null when there is none.
using SetLookup = std::function<const nlohmann::json*(const std::string& name)>;

// A "match" statement's body: {"op": ..., "left": ..., "right": ...}.
Tri EvaluateMatch(const nlohmann::json& match, const ReplyPacket& packet, const SetLookup& sets);

// Whether the value of `key` (an expression as in a match's left side) is in `entries`.
Tri EvaluateMembership(const nlohmann::json& key, const nlohmann::json& entry,
                       const ReplyPacket& packet, const SetLookup& sets);

} // namespace nimbrax::diagnosis
