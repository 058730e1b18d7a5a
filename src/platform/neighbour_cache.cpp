/*
 * Clears learned neighbour entries by talking to the kernel over a routing netlink socket. It
 * first asks for a dump of the IPv4 table and turns each matching entry into a ready delete
 * request, then sends those requests over the same socket. Failures end the work early without a
 * report.
 */
#include "platform/neighbour_cache.h"

#include <cstring>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace nimbrax::platform {
namespace {

// One netlink message as it goes to the kernel: header, neighbour body and room for attributes,
// back to back, so the struct can be sent directly.
struct NeighbourRequest {
    nlmsghdr header;
    ndmsg body;
    char attributes[64];
};

class NetlinkSocket {
public:
    NetlinkSocket()
        : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
    ~NetlinkSocket() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Requests the neighbour table and collects the deletable entries of the interface. The
// kernel answers a dump while we read, so reading with MSG_DONTWAIT never waits.
std::vector<NeighbourRequest> DeletableEntries(int fd, unsigned interfaceIndex) {
    NeighbourRequest dump{};
    // Counts only the header and body, 16 + 12 = 28 bytes; the unused attribute room is not sent.
    dump.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    dump.header.nlmsg_type = RTM_GETNEIGH;
    dump.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    dump.header.nlmsg_seq = 1;
    dump.body.ndm_family = AF_INET;
    std::vector<NeighbourRequest> entries;
    if (send(fd, &dump, dump.header.nlmsg_len, 0) < 0) {
        return entries;
    }
    // Aligned because the bytes are read in place as nlmsghdr structures.
    alignas(nlmsghdr) char buffer[16384];
    while (true) {
        const ssize_t received = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Nothing left to read and a failed read end alike: the entries gathered so far are
        // returned.
        if (received <= 0) {
            return entries;
        }
        auto length = static_cast<unsigned>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                return entries;
            }
            const auto* neighbour = static_cast<const ndmsg*>(NLMSG_DATA(message));
            const bool administered = neighbour->ndm_state & (NUD_PERMANENT | NUD_NOARP);
            if (message->nlmsg_type != RTM_NEWNEIGH ||
                static_cast<unsigned>(neighbour->ndm_ifindex) != interfaceIndex || administered) {
                continue;
            }
            const unsigned payload = NLMSG_PAYLOAD(message, 0);
            // Guards the copy below: the 12-byte body and 64 bytes of attributes allow 76 bytes,
            // and a longer entry is skipped rather than cut short.
            if (payload > sizeof(ndmsg) + sizeof(NeighbourRequest::attributes)) {
                continue;
            }
            NeighbourRequest remove{};
            // The attributes are copied along with the body because they carry the address that
            // tells the kernel which entry to delete.
            std::memcpy(&remove.body, NLMSG_DATA(message), payload);
            remove.header.nlmsg_len = NLMSG_LENGTH(payload);
            remove.header.nlmsg_type = RTM_DELNEIGH;
            // No acknowledgement is requested, as the results of the deletions are not read.
            remove.header.nlmsg_flags = NLM_F_REQUEST;
            entries.push_back(remove);
        }
    }
}

} // namespace

void FlushNeighbourCache(unsigned interfaceIndex) {
    NetlinkSocket netlink;
    // Index 0 belongs to no interface, so it is treated as nothing to flush.
    if (netlink.fd() < 0 || interfaceIndex == 0) {
        return;
    }
    for (NeighbourRequest& entry : DeletableEntries(netlink.fd(), interfaceIndex)) {
        send(netlink.fd(), &entry, entry.header.nlmsg_len, MSG_DONTWAIT);
    }
}

} // namespace nimbrax::platform
