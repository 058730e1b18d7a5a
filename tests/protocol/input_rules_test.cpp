/*
 * Checks two rules for typed input, the relay port and the relay address, with tables of texts and
 * the answer each must get. Both functions judge one text by itself, so the cases do not depend on
 * each other or on their order.
 */
#include "protocol/input_rules.h"

#include <gtest/gtest.h>

namespace nimbrax::protocol {
namespace {

// Spaces around the number are dropped, but a space inside it, a sign or a trailing letter refuses
// the text. 65535 is the last port taken and 65536 the first refused.
TEST(InputRules, PortIsADecimalNumberFrom1To65535) {
    const struct {
        const char* text;
        std::optional<std::uint16_t> port;
    } cases[] = {
        {"5000", 5000},
        {" 80 ", 80},
        {"1", 1},
        {"65535", 65535},
        {"080", 80},
        {"80abc", std::nullopt},
        {"-1", std::nullopt},
        {"70000", std::nullopt},
        {"65536", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+80", std::nullopt},
        {"8 0", std::nullopt},
        {"000080", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadPortInput(c.text), c.port) << "'" << c.text << "'";
    }
}

TEST(InputRules, RelayAddressIsDottedQuadOrHostName) {
    // A label may have 63 characters, so this one just passes and the case with one more r, 64,
    // just fails.
    const std::string longestLabel(63, 'r');
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"10.0.0.5", true},
        {"255.255.255.255", true},
        {"relay.example.com", true},
        {"relay-01", true},
        {"a", true},
        {"300.1.1.1", false},
        {"10.1.2", false},
        {"10.0.0.5.", false},
        {"", false},
        {"relay_01", false},
        {"relay server", false},
        {"서버", false},
        {"1234", false},
        {"10..0.5", false},
        // RFC 1123: hyphens inside labels only, dots between labels, labels of 63 at most.
        {"1st-relay.lan", true},
        {"-x", false},
        {"relay-", false},
        {"relay-.lan", false},
        {"relay.-lan", false},
        {".relay", false},
        {"relay.", false},
        {"relay..lan", false},
        {longestLabel, true},
        {longestLabel + "r", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidRelayAddressInput(c.text), c.valid) << "'" << c.text << "'";
    }
}

} // namespace
} // namespace nimbrax::protocol
