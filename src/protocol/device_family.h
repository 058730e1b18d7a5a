#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nimbrax::protocol {

enum class DeviceFamily { Server, UB, UB3, UBQuin };

// Every per-family sequence (sockets, binding, finds, shutdown) runs in this order.
inline constexpr std::array<DeviceFamily, 4> kFamilyOrder{DeviceFamily::Server, DeviceFamily::UB,
                                                          DeviceFamily::UB3, DeviceFamily::UBQuin};

enum class RecordType { Server, Ub, Ub334 };

// What the wire fixes for a family; what the window shows of it lives with the window.
struct FamilyTraits {
    DeviceFamily family;
    std::string_view key;      // short name used on command lines and in files
    std::uint16_t port;        // local and remote UDP port
    std::size_t commandLength; // find and quit datagrams
    std::size_t receiveLength; // receive buffer; longer datagrams are dropped
    RecordType recordType;
    std::size_t keyOffset; // six-byte duplicate key (the device MAC) in a find reply
};

// How long a device is given to take a set or password command before the tool looks at it
// again.
inline constexpr std::chrono::milliseconds kDeviceSettleTime{5000};

const FamilyTraits& Traits(DeviceFamily family);
std::optional<DeviceFamily> FamilyFromKey(std::string_view key);
std::size_t FamilyIndex(DeviceFamily family);

} // namespace nimbrax::protocol
