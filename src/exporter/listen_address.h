#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace nimbrax::exporter {

// The port Prometheus finds this exporter on unless told otherwise: the UB port plus 5000
// (no exporter of Prometheus's list of default ports uses it).
inline constexpr std::string_view kDefaultListenAddress = ":9714";

// A listening TCP socket for "host:port", "[v6]:port" or ":port" (every address, IPv6 and
// IPv4, as exporters listen); or why there is none.
std::variant<int, std::string> ListenOn(std::string_view address);

} // namespace nimbrax::exporter
