#include "discovery/reply_fingerprint.h"

#include <gtest/gtest.h>
#include <vector>

namespace nimbrax::discovery {
namespace {

// The reference vectors of SipHash-2-4: key 00..0f, messages 00, 01, ... of each length.
TEST(ReplyFingerprint, IsSipHash24) {
    const std::uint64_t k0 = 0x0706050403020100ULL;
    const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;
    const struct {
        std::size_t length;
        std::uint64_t hash;
    } cases[] = {
        {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL},  {7, 0xab0200f58b01d137ULL},
        {8, 0x93f5f5799a932462ULL}, {15, 0xa129ca6149be45e5ULL},
    };
    for (const auto& c : cases) {
        std::vector<protocol::Byte> message(c.length);
        for (std::size_t i = 0; i < c.length; ++i) {
            message[i] = static_cast<protocol::Byte>(i);
        }
        EXPECT_EQ(SipHash24(message, k0, k1), c.hash) << c.length;
    }
}

} // namespace
} // namespace nimbrax::discovery
