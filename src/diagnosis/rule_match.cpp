/*
 * Decides whether an nftables JSON expression holds for a reply, with Maybe as a third answer.
 * ValueOf turns the left side into a Value that lists the literals naming it. Contains then walks
 * the right side through named sets, lists and wrapped elements down to single literals or ranges,
 * while the ordering operators go to Compare. An expression the reply's model does not cover comes
 * out as Maybe, so the caller can tell "does not match" from "cannot say". No state is kept; named
 * sets come from the caller's lookup.
 */
#include "diagnosis/rule_match.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace nimbrax::diagnosis {
namespace {

using nlohmann::json;

// What the reply holds for an expression.
struct Value {
    // Only Known uses `equals`. Absent means the reply has no such header, NoFlags that the flag
    // field exists with nothing set. Unknown is the default, so returning {} means "cannot say".
    enum class Kind { Known, Unknown, Absent, NoFlags } kind = Kind::Unknown;
    std::vector<json> equals; // any of these literals names the value
    bool glob = false;        // an interface name: a pattern ending in '*' matches a prefix
};

// Headers that a UDP reply over IPv4 does not carry. A protocol that is neither listed here nor
// handled in ValueOf stays Unknown, giving Maybe instead of No.
constexpr std::array<std::string_view, 12> kOtherProtocols{
    "tcp", "icmp", "icmpv6", "ip6", "sctp", "dccp", "udplite", "ah", "esp", "comp", "igmp", "gre"};

Value Known(std::vector<json> equals, bool glob = false) {
    return {Value::Kind::Known, std::move(equals), glob};
}

// A missing key and a value that is not a string both give "", which matches none of the names
// compared in ValueOf.
std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

Value ValueOf(const json& expression, const ReplyPacket& packet) {
    if (!expression.is_object()) {
        return {};
    }
    if (const auto payload = expression.find("payload"); payload != expression.end()) {
        if (!payload->is_object()) {
            return {};
        }
        const std::string protocol = Text(*payload, "protocol");
        const std::string field = Text(*payload, "field");
        if (protocol == "udp" || protocol == "th") {
            // The one port of the reply model stands for source and destination alike; other UDP
            // fields, such as the length, are unknown.
            return field == "dport" || field == "sport" ? Known({packet.port}) : Value{};
        }
        if (protocol == "ip") {
            // The same value can be written as a name or as a number, so both are listed and a
            // match on either one holds.
            return field == "protocol" ? Known({"udp", 17}) : Value{};
        }
        const bool other = std::find(kOtherProtocols.begin(), kOtherProtocols.end(), protocol) !=
                           kOtherProtocols.end();
        // A header the reply does not carry: the match fails whatever it compares.
        return other ? Value{Value::Kind::Absent, {}, false} : Value{};
    }
    if (const auto meta = expression.find("meta"); meta != expression.end()) {
        const std::string key = meta->is_object() ? Text(*meta, "key") : "";
        if (key == "l4proto") {
            return Known({"udp", 17});
        }
        if (key == "nfproto") {
            return Known({"ipv4", 2});
        }
        if (key == "protocol") {
            return Known({"ip", 0x0800});
        }
        // Without a known interface this falls through to Unknown, so rules bound to an interface
        // give Maybe.
        if ((key == "iifname" || key == "iif") && packet.inInterface) {
            return Known({*packet.inInterface}, true);
        }
        return {};
    }
    if (const auto ct = expression.find("ct"); ct != expression.end()) {
        const std::string key = ct->is_object() ? Text(*ct, "key") : "";
        // The reply counts as a new connection: a rule for "established" or "related" compares
        // each with "new" and gives No.
        if (key == "state") {
            return Known({"new"});
        }
        if (key == "direction") {
            return Known({"original"});
        }
        if (key == "status") {
            return {Value::Kind::NoFlags, {}, false}; // no dnat, snat, confirmed...
        }
    }
    return {};
}

// Yes outweighs Maybe, and Maybe outweighs No. An empty list gives No, as nothing is in an empty
// set.
Tri AnyOf(const std::vector<Tri>& results) {
    if (std::find(results.begin(), results.end(), Tri::Yes) != results.end()) {
        return Tri::Yes;
    }
    return std::find(results.begin(), results.end(), Tri::Maybe) != results.end() ? Tri::Maybe
                                                                                  : Tri::No;
}

Tri Literal(const Value& value, const json& literal) {
    for (const json& equal : value.equals) {
        if (equal == literal) {
            return Tri::Yes;
        }
        if (value.glob && literal.is_string() && equal.is_string()) {
            const std::string pattern = literal.get<std::string>();
            const std::string name = equal.get<std::string>();
            // Compares only what stands before the '*': "eth*" matches "eth0" on three characters,
            // and "*" alone matches every name.
            if (!pattern.empty() && pattern.back() == '*' &&
                name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0) {
                return Tri::Yes;
            }
        }
    }
    // A literal of a kind the value is not named by (a number for a name): not comparable.
    const bool comparable =
        std::any_of(value.equals.begin(), value.equals.end(),
                    [&](const json& e) { return e.is_string() == literal.is_string(); });
    return comparable ? Tri::No : Tri::Maybe;
}

// Both ends belong to the range: port 6000 is in [4000, 6000]. Bounds that are not numbers, such
// as addresses, or a value with no numeric form give Maybe.
Tri InRange(const Value& value, const json& range) {
    if (!range.is_array() || range.size() != 2 || !range[0].is_number() || !range[1].is_number()) {
        return Tri::Maybe;
    }
    bool numeric = false;
    for (const json& equal : value.equals) {
        if (equal.is_number()) {
            numeric = true;
            if (equal >= range[0] && equal <= range[1]) {
                return Tri::Yes;
            }
        }
    }
    return numeric ? Tri::No : Tri::Maybe;
}

Tri Contains(const Value& value, const json& right, const SetLookup& sets, int depth) {
    // A named set may lead to further names, even back to itself, so the depth is bounded. An
    // ordinary lookup stays within it: "@ports" is level 0, its list 1, an element 2 and the
    // wrapped value 3.
    if (depth > 4) {
        return Tri::Maybe;
    }
    if (right.is_string() && right.get<std::string>().starts_with("@")) {
        // The lookup takes the name without its '@'. A set it does not find gives Maybe, not No.
        const json* elements = sets(right.get<std::string>().substr(1));
        return elements != nullptr ? Contains(value, *elements, sets, depth + 1) : Tri::Maybe;
    }
    if (right.is_array()) {
        std::vector<Tri> results;
        for (const json& element : right) {
            results.push_back(Contains(value, element, sets, depth + 1));
        }
        return AnyOf(results);
    }
    if (right.is_object()) {
        if (const auto set = right.find("set"); set != right.end()) {
            return Contains(value, *set, sets, depth + 1);
        }
        if (const auto range = right.find("range"); range != right.end()) {
            return InRange(value, *range);
        }
        // An element that carries extras such as a timeout or comment is wrapped in "elem"; only
        // its "val" matters here.
        if (const auto elem = right.find("elem"); elem != right.end() && elem->is_object()) {
            const auto val = elem->find("val");
            return val != elem->end() ? Contains(value, *val, sets, depth + 1) : Tri::Maybe;
        }
        return Tri::Maybe; // a prefix, a concatenation...
    }
    if (right.is_string() || right.is_number()) {
        return Literal(value, right);
    }
    return Tri::Maybe;
}

// Maybe stays Maybe: negating an unknown result does not make it known.
Tri Not(Tri value) {
    return value == Tri::Yes ? Tri::No : value == Tri::No ? Tri::Yes : Tri::Maybe;
}

Tri Compare(const Value& value, const std::string& op, const json& right) {
    if (!right.is_number()) {
        return Tri::Maybe;
    }
    // The value is the left operand. The lists built by ValueOf hold at most one number, so the
    // first one found decides. The last branch stands for ">=", as EvaluateMatch passes only the
    // four ordering operators.
    for (const json& equal : value.equals) {
        if (equal.is_number()) {
            const bool holds = op == "<"    ? equal < right
                               : op == ">"  ? equal > right
                               : op == "<=" ? equal <= right
                                            : equal >= right;
            return holds ? Tri::Yes : Tri::No;
        }
    }
    return Tri::Maybe;
}

} // namespace

Tri And(Tri a, Tri b) {
    // Works through the enum's order No < Maybe < Yes: Yes and Maybe give Maybe, and No wins over
    // both. Reordering Tri would break this.
    return std::min(a, b);
}

Tri EvaluateMembership(const json& key, const json& entry, const ReplyPacket& packet,
                       const SetLookup& sets) {
    const Value value = ValueOf(key, packet);
    switch (value.kind) {
    case Value::Kind::Absent:
    // There is no operator here that could be "!=", so a field without flags is simply in no set.
    case Value::Kind::NoFlags:
        return Tri::No;
    case Value::Kind::Unknown:
        return Tri::Maybe;
    case Value::Kind::Known:
        break;
    }
    return Contains(value, entry, sets, 0);
}

Tri EvaluateMatch(const json& match, const ReplyPacket& packet, const SetLookup& sets) {
    if (!match.is_object() || !match.contains("left") || !match.contains("right")) {
        return Tri::Maybe;
    }
    // A match without an operator is taken as equality.
    const std::string op = match.contains("op") ? Text(match, "op") : "==";
    const json& right = match["right"];
    const Value value = ValueOf(match["left"], packet);
    switch (value.kind) {
    case Value::Kind::Absent:
        // Decided before the operator is looked at: "tcp dport != 22" fails on a UDP reply too,
        // because there is no port field to compare.
        return Tri::No;
    case Value::Kind::Unknown:
        return Tri::Maybe;
    case Value::Kind::NoFlags:
        // With no flag set, only a negated test can hold.
        return op == "!=" ? Tri::Yes : Tri::No;
    case Value::Kind::Known:
        break;
    }
    if (op == "==" || op == "in") {
        return Contains(value, right, sets, 0);
    }
    if (op == "!=") {
        // The negation covers the whole set: port 5000 against != {22, 80} is in neither, so No
        // becomes Yes. With an unknown set the result stays Maybe.
        return Not(Contains(value, right, sets, 0));
    }
    if (op == "<" || op == ">" || op == "<=" || op == ">=") {
        return Compare(value, op, right);
    }
    return Tri::Maybe;
}

} // namespace nimbrax::diagnosis
