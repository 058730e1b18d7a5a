#include "discovery/bind_address.h"
#include "discovery/socket_failure.h"

#include <gtest/gtest.h>

namespace nimbrax::discovery {
namespace {

TEST(BindAddress, ShortOrMalformedTextsBindNowhere) {
    const struct {
        std::string_view text;
        std::optional<protocol::Ipv4Address> address;
    } cases[] = {
        {"", std::nullopt},
        {"1.2.", std::nullopt},       // four characters count as empty
        {"1.2.3", std::nullopt},      // five characters, converted, but not an address
        {"가나다라마", std::nullopt}, // five characters of fifteen bytes
        {"1.2.3.4", protocol::Ipv4Address{1, 2, 3, 4}},
        {"0.0.0.0", protocol::Ipv4Address{0, 0, 0, 0}},
        {"192.168.0.10", protocol::Ipv4Address{192, 168, 0, 10}},
        {" 192.168.0.10", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BindAddressOf(c.text), c.address) << c.text;
    }
}

TEST(SocketFailure, MessageAppendsTheErrorNumber) {
    EXPECT_EQ(SocketFailureMessage("소켓 생성 실패 socket - 4", 24),
              "소켓 생성 실패 socket - 4ECODE:24");
}

} // namespace
} // namespace nimbrax::discovery
