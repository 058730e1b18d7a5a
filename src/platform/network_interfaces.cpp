/*
 * Answers questions about network interfaces from the list getifaddrs returns and the kernel's
 * name-to-index lookups. QueryAdapters walks that list twice, first to create one adapter per
 * link-level entry and then to attach IPv4 addresses. Entries are matched by interface index
 * rather than by name, since an alias has a label of its own. Each query takes a fresh list, which
 * is freed when the query returns.
 */
#include "platform/network_interfaces.h"

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace nimbrax::platform {
namespace {

// Owns the getifaddrs list; pointers obtained from first() are valid only while this object lives.
class InterfaceAddresses {
public:
    InterfaceAddresses() {
        if (getifaddrs(&m_list) != 0) {
            // The pointer is not to be relied on after a failure; null keeps the destructor from
            // freeing it and makes loops over first() end at once.
            m_list = nullptr;
            m_failed = true;
        }
    }
    ~InterfaceAddresses() {
        if (m_list != nullptr) {
            freeifaddrs(m_list);
        }
    }
    InterfaceAddresses(const InterfaceAddresses&) = delete;
    InterfaceAddresses& operator=(const InterfaceAddresses&) = delete;

    bool failed() const { return m_failed; }
    const ifaddrs* first() const { return m_list; }

private:
    ifaddrs* m_list = nullptr;
    bool m_failed = false;
};

int FamilyOf(const ifaddrs* entry) {
    // An interface entry may come without an address, so the pointer is tested before the family
    // is read.
    return entry->ifa_addr == nullptr ? AF_UNSPEC : entry->ifa_addr->sa_family;
}

Ipv4 Ipv4Of(const sockaddr* address) {
    Ipv4 ip{};
    if (address != nullptr && address->sa_family == AF_INET) {
        std::memcpy(ip.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    }
    return ip;
}

// An alias label such as "eth0:1" names no device, but maps to the real interface's index.
unsigned IndexOfName(const char* name) {
    return if_nametoindex(name);
}

} // namespace

std::optional<std::vector<Adapter>> QueryAdapters() {
    const InterfaceAddresses list;
    if (list.failed()) {
        return std::nullopt;
    }
    std::vector<Adapter> adapters;
    for (const ifaddrs* entry = list.first(); entry != nullptr; entry = entry->ifa_next) {
        // Packet entries carry the index and hardware address, and exist even for an interface
        // without IPv4.
        if (FamilyOf(entry) != AF_PACKET) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        Adapter adapter;
        adapter.name = entry->ifa_name;
        adapter.index = static_cast<unsigned>(link->sll_ifindex);
        adapter.flags = entry->ifa_flags;
        // sll_halen gives the actual length, for example 6 bytes on Ethernet.
        adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + link->sll_halen);
        adapters.push_back(std::move(adapter));
    }
    std::vector<bool> addressed(adapters.size(), false);
    for (const ifaddrs* entry = list.first(); entry != nullptr; entry = entry->ifa_next) {
        if (FamilyOf(entry) != AF_INET) {
            continue;
        }
        const unsigned index = IndexOfName(entry->ifa_name);
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            if (adapters[i].index == index && !addressed[i]) {
                adapters[i].address = Ipv4Of(entry->ifa_addr);
                adapters[i].netmask = Ipv4Of(entry->ifa_netmask);
                addressed[i] = true;
            }
        }
    }
    return adapters;
}

std::optional<unsigned> InterfaceIndexOf(const Ipv4& address, std::string_view preferredName) {
    // Zero stands for no preference and also for a name that no interface has; real indexes start
    // at 1.
    const unsigned preferred =
        preferredName.empty() ? 0 : IndexOfName(std::string(preferredName).c_str());
    std::optional<unsigned> first;
    const InterfaceAddresses list;
    for (const ifaddrs* entry = list.first(); entry != nullptr; entry = entry->ifa_next) {
        if (FamilyOf(entry) != AF_INET || Ipv4Of(entry->ifa_addr) != address) {
            continue;
        }
        const unsigned index = IndexOfName(entry->ifa_name);
        // The zero test keeps an entry whose name no longer resolves from matching an absent
        // preference. A preferred match returns at once, while others only fill the fallback.
        if (index != 0 && index == preferred) {
            return index;
        }
        if (index != 0 && !first) {
            first = index;
        }
    }
    // Empty when no interface holds the address, and also when the list could not be read.
    return first;
}

std::optional<std::string> InterfaceNameOf(unsigned index) {
    char name[IF_NAMESIZE] = {};
    if (index == 0 || if_indextoname(index, name) == nullptr) {
        return std::nullopt;
    }
    return std::string(name);
}

} // namespace nimbrax::platform
