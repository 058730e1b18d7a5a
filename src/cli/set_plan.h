#pragma once

#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Turns the settings a device reported and the options a user gave into the one set
// command to send, under the same input rules as the window.
namespace nimbrax::cli {

struct SetOptions {
    std::optional<protocol::Ipv4Address> ip, netmask, gateway;
    std::optional<bool> dhcp;
    std::optional<std::string> name, relayAddress, port;
    std::optional<protocol::Byte> mode;
    std::optional<protocol::Byte> group;
    std::optional<bool> apEnabled;
    std::optional<protocol::Byte> apAuth;
    std::optional<std::string> apSsid, apPassword;
    std::optional<bool> staEnabled;
    std::optional<protocol::Byte> staAuth;
    std::optional<std::string> staSsid, staPassword;
    std::optional<protocol::Ipv4Address> wifiIp, wifiNetmask, wifiGateway;
    std::optional<bool> wifiDhcp;
};

struct Refusal {
    std::string message;
};

using SetPlan = std::variant<std::vector<protocol::Byte>, Refusal>;

// The set command for the device whose find reply is `record`.
SetPlan PlanSetCommand(protocol::DeviceFamily family, const std::vector<protocol::Byte>& record,
                       const SetOptions& options);

// The settings given in `options` that a later find reply does not show as they were sent
// in `command` (one line each, e.g. "ip: sent 10.0.0.9, device reports 10.0.0.7"); empty
// when the device took every one.
std::vector<std::string> UnappliedSettings(protocol::DeviceFamily family,
                                           const std::vector<protocol::Byte>& command,
                                           const std::vector<protocol::Byte>& newRecord,
                                           const SetOptions& options);

} // namespace nimbrax::cli
