/*
 * Answers questions about the calling thread's network setup from text files under /proc: reverse
 * path filtering, the receive buffer limit, default routes and one capability. Each call reads its
 * files anew and keeps nothing. A failed read gives nullopt from the first two readers, but an
 * empty list or false from the others, where it looks the same as a plain "none" or "no".
 */
#include "diagnosis/network_settings.h"

#include "diagnosis/system_files.h"

#include <charconv>
#include <cstdint>
#include <linux/capability.h>
#include <sstream>

namespace nimbrax::diagnosis {

std::optional<ReversePathFilter> ReadReversePathFilter(const std::string& interfaceName) {
    // The name becomes part of a path below, so it is checked before any file is opened.
    if (!IsPlainInterfaceName(interfaceName)) {
        return std::nullopt;
    }
    const std::string conf = "/proc/sys/net/ipv4/conf/";
    const auto all = ReadNumberFile(conf + "all/rp_filter");
    const auto own = ReadNumberFile(conf + interfaceName + "/rp_filter");
    // Both values are needed, since Effective() takes the larger one.
    if (!all || !own) {
        return std::nullopt;
    }
    return ReversePathFilter{static_cast<int>(*all), static_cast<int>(*own)};
}

std::optional<long long> ReadReceiveBufferMax() {
    return ReadNumberFile("/proc/sys/net/core/rmem_max");
}

std::vector<std::string> DefaultRouteInterfaces(std::string_view routeText) {
    std::vector<std::string> interfaces;
    std::istringstream lines{std::string(routeText)};
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >>
            mask) {
            if (destination == "00000000" && mask == "00000000") {
                interfaces.push_back(name);
            }
        }
    }
    return interfaces;
}

std::vector<std::string> ReadDefaultRouteInterfaces() {
    const auto text = ReadTextFile("/proc/thread-self/net/route");
    return text ? DefaultRouteInterfaces(*text) : std::vector<std::string>{};
}

bool HasNetAdminCapability() {
    const auto status = ReadTextFile("/proc/thread-self/status");
    if (!status) {
        return false;
    }
    // The leading newline ties the key to the start of a line.
    const std::string key = "\nCapEff:";
    const std::size_t at = status->find(key);
    if (at == std::string::npos) {
        return false;
    }
    std::size_t start = status->find_first_not_of(" \t", at + key.size());
    if (start == std::string::npos) {
        return false;
    }
    std::uint64_t effective = 0;
    const char* first = status->data() + start;
    // The value is hexadecimal without a prefix, and parsing stops by itself at the newline after
    // it. CAP_NET_ADMIN is bit 12, so a set of 0000000000001000 holds it.
    const auto [rest, error] =
        std::from_chars(first, status->data() + status->size(), effective, 16);
    return error == std::errc() && (effective & (std::uint64_t{1} << CAP_NET_ADMIN)) != 0;
}

} // namespace nimbrax::diagnosis
