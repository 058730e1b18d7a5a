#pragma once

#include <array>
#include <cstdint>

namespace nimbrax::platform {

// An IPv4 address in dotted order: element 0 is the first number of the dotted form.
using Ipv4 = std::array<std::uint8_t, 4>;

inline constexpr Ipv4 kAnyAddress{0, 0, 0, 0};
inline constexpr Ipv4 kLimitedBroadcast{255, 255, 255, 255};

struct Endpoint {
    Ipv4 address{};
    std::uint16_t port = 0;
};

} // namespace nimbrax::platform
