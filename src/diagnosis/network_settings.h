#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Settings of the network namespace the calling thread is in, read from /proc.
namespace nimbrax::diagnosis {

// net.ipv4.conf.{all,<interface>}.rp_filter: 0 off, 1 strict, 2 loose.
struct ReversePathFilter {
    int all = 0;
    int interface = 0;
    // The kernel applies the larger of the two.
    int Effective() const { return all > interface ? all : interface; }
};

std::optional<ReversePathFilter> ReadReversePathFilter(const std::string& interfaceName);

// net.core.rmem_max: the largest receive queue a socket may ask for without CAP_NET_ADMIN.
std::optional<long long> ReadReceiveBufferMax();

// The interfaces IPv4 default routes of the main table lead through, from /proc/net/route text.
std::vector<std::string> DefaultRouteInterfaces(std::string_view routeText);
std::vector<std::string> ReadDefaultRouteInterfaces();

// Whether this thread holds CAP_NET_ADMIN (reading the firewall, forcing a receive queue).
bool HasNetAdminCapability();

} // namespace nimbrax::diagnosis
