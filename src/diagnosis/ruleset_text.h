#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrax::diagnosis {

// The lines of `nft -a list ruleset`, found again by table, chain and rule handle, so that a
// rule found in the JSON listing can be quoted as nft prints it.
class RulesetText {
public:
    explicit RulesetText(std::string_view text);

    std::optional<std::string> Rule(const std::string& family, const std::string& table,
                                    const std::string& chain, std::int64_t handle) const;
    // "type filter hook input priority filter; policy drop;"
    std::optional<std::string> ChainHeader(const std::string& family, const std::string& table,
                                           const std::string& chain) const;

private:
    std::map<std::string, std::string> m_rules;
    std::map<std::string, std::string> m_headers;
};

} // namespace nimbrax::diagnosis
