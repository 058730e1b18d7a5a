/*
 * Simulates a device reply passing through the nftables input chains and collects the rules and
 * policies that would stop it. Model::Parse turns the JSON listing into chains, rules and sets;
 * BlockingRules then runs one Walker per input base chain, in priority order. Conditions are
 * three-valued: Walk combines a rule's matches into Yes, No or Maybe, and Apply carries out the
 * verdict under that condition. A Maybe does not end a chain but lowers the certainty of what
 * follows, through the shared m_uncertain flag. The text listing only supplies the wording of what
 * was found.
 */
#include "diagnosis/firewall_rules.h"

#include "diagnosis/rule_match.h"
#include "diagnosis/ruleset_text.h"

#include <algorithm>
#include <map>
#include <set>

namespace nimbrax::diagnosis {
namespace {

using nlohmann::json;

// Bounds the recursion of Walk, so a chain loop in the input cannot exhaust the stack. The base
// chain is depth 0, and a jump made at depth 16 is not followed.
constexpr int kMaxChainDepth = 16;

// The handle ties the two listings together: the statements come from the JSON, while Record uses
// the handle to find the same rule in the text.
struct Rule {
    std::int64_t handle = 0;
    json statements;
};

// Only base chains have a hook, policy and priority; in a chain reached by jumps the first two
// stay empty and the last stays 0.
struct Chain {
    std::string family, table, name, hook, policy;
    std::int64_t priority = 0;
    std::vector<Rule> rules;
};

// The unit separator keeps the parts apart: without it, table "ab" with chain "c" and table "a"
// with chain "bc" would share a key.
std::string Key(const std::string& family, const std::string& table, const std::string& name) {
    return family + '\x1f' + table + '\x1f' + name;
}

// A missing field and one of another type both read as empty, so callers need no checks of their
// own.
std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

std::int64_t Number(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// The tables, chains, rules, sets and maps of the JSON listing; the IPv4 families only.
struct Model {
    std::map<std::string, Chain> chains;
    std::map<std::string, json> sets; // elements of named sets and maps

    static std::optional<Model> Parse(const std::string& text) {
        // With exceptions switched off, bad JSON yields a discarded value. The contains test must
        // precede root["nftables"], because indexing a const object with a missing key is
        // undefined.
        const json root = json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object() || !root.contains("nftables") ||
            !root["nftables"].is_array()) {
            return std::nullopt;
        }
        Model model;
        for (const json& entry : root["nftables"]) {
            if (!entry.is_object() || entry.size() != 1 || !entry.begin()->is_object()) {
                continue;
            }
            const std::string kind = entry.begin().key();
            const json& body = entry.begin().value();
            const std::string family = Text(body, "family");
            if (family != "ip" && family != "inet") {
                continue;
            }
            const std::string table = Text(body, "table");
            if (kind == "chain") {
                Chain& chain = model.chains[Key(family, table, Text(body, "name"))];
                chain.family = family;
                chain.table = table;
                chain.name = Text(body, "name");
                chain.hook = Text(body, "hook");
                chain.policy = Text(body, "policy");
                chain.priority = Number(body, "prio");
            } else if (kind == "rule" && body.contains("expr") && body["expr"].is_array()) {
                // A rule is attached only to a chain already in the model, so the listing must
                // give a chain before its rules. Rules are appended in listing order, which is the
                // order Walk evaluates them in.
                const auto chain = model.chains.find(Key(family, table, Text(body, "chain")));
                if (chain != model.chains.end()) {
                    chain->second.rules.push_back({Number(body, "handle"), body["expr"]});
                }
            } else if ((kind == "set" || kind == "map") && body.contains("elem")) {
                model.sets[Key(family, table, Text(body, "name"))] = body["elem"];
            }
        }
        return model;
    }
};

enum class End { Accepted, Dropped, Fell };

struct Verdict {
    std::string kind; // accept, drop, reject, jump, goto, return, continue, queue
    std::string target;
};

// Gives nothing for a statement that is not a verdict, which lets Walk go on to its other cases.
// For the plain verdicts the name alone matters and the value is ignored.
std::optional<Verdict> VerdictOf(const json& statement) {
    if (!statement.is_object() || statement.size() != 1) {
        return std::nullopt;
    }
    const std::string kind = statement.begin().key();
    static const std::set<std::string> plain{"accept", "drop",     "reject",
                                             "return", "continue", "queue"};
    if (plain.count(kind) != 0) {
        return Verdict{kind, ""};
    }
    if (kind == "jump" || kind == "goto") {
        const json& body = statement.begin().value();
        return body.is_object() ? std::optional(Verdict{kind, Text(body, "target")}) : std::nullopt;
    }
    return std::nullopt;
}

// Statements that change nothing about whether the reply passes.
bool IsHarmless(const std::string& kind) {
    // Any name added here stops weakening its rule: Walk turns the condition to Maybe for
    // statements that are not listed, not a match and not a verdict.
    static const std::set<std::string> harmless{"counter", "log",  "mangle", "notrack",
                                                "set",     "meta", "ct",     "map"};
    return harmless.count(kind) != 0;
}

// Follows the reply through one input-hook chain and whatever it jumps to.
class Walker {
public:
    Walker(const Model& model, const RulesetText& text, const ReplyPacket& packet,
           const Chain& base, std::vector<BlockingRule>& found)
        : m_model(model)
        , m_text(text)
        , m_packet(packet)
        , m_base(base)
        , m_found(found) {}

    void Run() {
        // The policy counts only when the reply falls off the end of the base chain; an accept or
        // drop on the way settles it earlier. If an earlier rule may have accepted the reply, the
        // policy is reported as Possible.
        if (Walk(m_base, false, 0) == End::Fell && m_base.policy == "drop") {
            BlockingRule policy = Blocking(m_base, m_uncertain);
            policy.policy = true;
            policy.text = m_text.ChainHeader(m_base.family, m_base.table, m_base.name)
                              .value_or("policy drop;");
            Add(policy);
        }
    }

private:
    BlockingRule Blocking(const Chain& chain, bool possible) const {
        BlockingRule rule;
        rule.certainty = possible ? Certainty::Possible : Certainty::Certain;
        rule.family = chain.family;
        rule.table = chain.table;
        rule.chain = chain.name;
        rule.baseChain = m_base.name;
        return rule;
    }

    void Add(const BlockingRule& rule) {
        // A rule can be reached by several jumps and is then listed once. The base chain is part
        // of the comparison, so a chain shared by two base chains is reported for each.
        const bool known = std::any_of(m_found.begin(), m_found.end(), [&](const auto& r) {
            return r.family == rule.family && r.table == rule.table && r.chain == rule.chain &&
                   r.text == rule.text && r.baseChain == rule.baseChain;
        });
        if (!known) {
            m_found.push_back(rule);
        }
    }

    void Record(const Chain& chain, const Rule& rule, bool possible) {
        BlockingRule blocking = Blocking(chain, possible);
        blocking.text = m_text.Rule(chain.family, chain.table, chain.name, rule.handle)
                            .value_or("rule with handle " + std::to_string(rule.handle));
        Add(blocking);
    }

    const json* Elements(const Chain& chain, const std::string& name) const {
        const auto found = m_model.sets.find(Key(chain.family, chain.table, name));
        return found == m_model.sets.end() ? nullptr : &found->second;
    }

    // What a verdict does when its rule applies (cond Yes) or may apply (Maybe). A value
    // means the chain ends here.
    std::optional<End> Apply(const Chain& chain, const Rule& rule, const Verdict& verdict, Tri cond,
                             bool speculative, int depth) {
        // Only a sure verdict may end a chain; inside a speculative walk nothing is sure, even a
        // rule whose own condition is Yes.
        const bool sure = cond == Tri::Yes && !speculative;
        if (verdict.kind == "accept") {
            if (sure) {
                return End::Accepted;
            }
            // An accept that may have applied casts doubt on every later drop in this base chain.
            // Take "limit ... accept" followed by "drop": the limit makes the condition Maybe, the
            // accept sets the flag, and the drop is recorded as Possible although it still ends
            // the walk.
            m_uncertain = true;
            return std::nullopt;
        }
        if (verdict.kind == "queue") {
            m_uncertain = true; // a program decides
            return sure ? std::optional(End::Accepted) : std::nullopt;
        }
        if (verdict.kind == "drop" || verdict.kind == "reject") {
            Record(chain, rule, !sure || m_uncertain);
            return sure ? std::optional(End::Dropped) : std::nullopt;
        }
        if (verdict.kind == "jump" || verdict.kind == "goto") {
            const auto target = m_model.chains.find(Key(chain.family, chain.table, verdict.target));
            // An unknown target or too deep a jump could do anything to the reply, so the walk
            // goes on with the next rule but claims no certainty from here on.
            if (target == m_model.chains.end() || depth >= kMaxChainDepth) {
                m_uncertain = true;
                return std::nullopt;
            }
            // A target entered on a Maybe is walked speculatively, only to collect possible drops
            // and doubts; its result is not used. After a sure jump that falls through, the caller
            // resumes at its next rule.
            const End end = Walk(target->second, !sure, depth + 1);
            if (sure && (end != End::Fell || verdict.kind == "goto")) {
                return end; // after a goto the chain that went there is done too
            }
            return std::nullopt;
        }
        if (verdict.kind == "return") {
            if (sure) {
                return End::Fell;
            }
            m_uncertain = true;
        }
        return std::nullopt;
    }

    std::optional<End> ApplyMap(const Chain& chain, const Rule& rule, const json& map, Tri cond,
                                bool speculative, int depth) {
        if (!map.is_object() || !map.contains("key") || !map.contains("data")) {
            m_uncertain = true;
            return std::nullopt;
        }
        // The entries come in three shapes: "@name" for a named map of the same table, an object
        // holding "set", or a bare array. Anything else leaves the outcome uncertain.
        const json* entries = &map["data"];
        if (entries->is_string() && entries->get<std::string>().starts_with("@")) {
            entries = Elements(chain, entries->get<std::string>().substr(1));
        } else if (entries->is_object() && entries->contains("set")) {
            entries = &(*entries)["set"];
        }
        if (entries == nullptr || !entries->is_array()) {
            m_uncertain = true;
            return std::nullopt;
        }
        const SetLookup sets = [&](const std::string& name) {
            return Elements(chain, name);
        };
        for (const json& entry : *entries) {
            if (!entry.is_array() || entry.size() != 2) {
                continue;
            }
            const Tri member = EvaluateMembership(map["key"], entry[0], m_packet, sets);
            const auto verdict = VerdictOf(entry[1]);
            // Tested before the verdict, so that an entry which cannot match raises no doubt even
            // when its verdict is not understood.
            if (member == Tri::No) {
                continue;
            }
            if (!verdict) {
                m_uncertain = true;
                continue;
            }
            const auto end = Apply(chain, rule, *verdict, And(cond, member), speculative, depth);
            if (member == Tri::Yes) {
                return end; // the key has one entry
            }
        }
        return std::nullopt;
    }

    End Walk(const Chain& chain, bool speculative, int depth) {
        const SetLookup sets = [&](const std::string& name) {
            return Elements(chain, name);
        };
        for (const Rule& rule : chain.rules) {
            // Starts at Yes because a rule without matches applies to every packet. Each statement
            // can only narrow this, and statements are taken in order since a failed match keeps
            // the later ones from running.
            Tri cond = Tri::Yes;
            std::optional<End> end;
            for (const json& statement : rule.statements) {
                if (!statement.is_object() || statement.size() != 1) {
                    cond = And(cond, Tri::Maybe);
                    continue;
                }
                const std::string kind = statement.begin().key();
                const json& body = statement.begin().value();
                if (kind == "match") {
                    cond = And(cond, EvaluateMatch(body, m_packet, sets));
                    if (cond == Tri::No) {
                        break;
                    }
                } else if (const auto verdict = VerdictOf(statement)) {
                    end = Apply(chain, rule, *verdict, cond, speculative, depth);
                    break;
                } else if (kind == "vmap") {
                    end = ApplyMap(chain, rule, body, cond, speculative, depth);
                    break;
                } else if (!IsHarmless(kind)) {
                    cond = And(cond, Tri::Maybe); // limit, quota, an iptables extension...
                }
            }
            if (end) {
                return *end;
            }
        }
        return End::Fell;
    }

    // References to objects owned by BlockingRules, which must outlive the walker. m_found is
    // shared by all walkers of one call.
    const Model& m_model;
    const RulesetText& m_text;
    const ReplyPacket& m_packet;
    const Chain& m_base;
    std::vector<BlockingRule>& m_found;
    bool m_uncertain = false; // the reply may already have been accepted or sent elsewhere
};

} // namespace

std::optional<std::vector<BlockingRule>> BlockingRules(const RulesetListing& listing,
                                                       const ReplyPacket& packet) {
    const auto model = Model::Parse(listing.json);
    if (!model) {
        return std::nullopt;
    }
    const RulesetText text(listing.text);
    std::vector<const Chain*> bases;
    for (const auto& [key, chain] : model->chains) {
        if (chain.hook == "input") {
            bases.push_back(&chain);
        }
    }
    // Lower priorities run first in nftables; chains of equal priority keep the key order of the
    // map.
    std::stable_sort(bases.begin(), bases.end(),
                     [](const Chain* a, const Chain* b) { return a->priority < b->priority; });
    std::vector<BlockingRule> found;
    for (const Chain* base : bases) {
        // An accept ends only its own base chain, and a later one can still drop the reply, so all
        // of them are walked. Each gets a new Walker, so doubt raised in one does not weaken
        // findings in the next.
        Walker(*model, text, packet, *base, found).Run();
    }
    return found;
}

} // namespace nimbrax::diagnosis
