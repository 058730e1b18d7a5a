/*
 * Owns one Linux IPv4 datagram descriptor and reports failed calls as errno values. Open replaces
 * whatever descriptor the object holds, the option calls and Bind then act on that one, and Close
 * or the destructor releases it. Both SendTo overloads meet in one sendmsg helper, which attaches
 * a control message only when the caller picks the interface and source. Receive is the
 * counterpart: recvmsg fills a control buffer that ReadArrival walks for the arrival interface and
 * address.
 */
#include "platform/udp_socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace nimbrax::platform {
namespace {

// Only the port is swapped. The four address bytes are copied as they stand, so an Endpoint holds
// them in network order.
sockaddr_in ToSockaddr(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(endpoint.port);
    std::memcpy(&address.sin_addr, endpoint.address.data(), 4);
    return address;
}

Endpoint FromSockaddr(const sockaddr_in& address) {
    Endpoint endpoint;
    std::memcpy(endpoint.address.data(), &address.sin_addr, 4);
    endpoint.port = ntohs(address.sin_port);
    return endpoint;
}

// A byte count from sendmsg and a descriptor from socket both become 0. It reads errno, so it has
// to run straight after the call it judges.
int ResultOf(long result) {
    return result < 0 ? errno : 0;
}

int SetIntOption(int fd, int level, int name, int value) {
    return ResultOf(setsockopt(fd, level, name, &value, sizeof value));
}

int Send(int fd, std::span<const std::uint8_t> datagram, const Endpoint& destination,
         const SendVia* via) {
    sockaddr_in to = ToSockaddr(destination);
    // An iovec has no const form, hence the cast; sendmsg only reads these bytes.
    iovec data{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    // The CMSG macros view these raw bytes as a cmsghdr, so the array needs that type's alignment.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (via != nullptr) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // The control buffer and its length must be set first, because CMSG_FIRSTHDR gives null
        // when the length has no room for a header.
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(via->interfaceIndex);
        // On sending, ipi_spec_dst is the source address; ipi_addr stays zero.
        std::memcpy(&info.ipi_spec_dst, via->source.data(), 4);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    return ResultOf(sendmsg(fd, &message, MSG_NOSIGNAL));
}

// The most an unprivileged SO_RCVBUF request is granted; nothing when it cannot be read.
std::optional<int> ReceiveBufferLimit() {
    long limit = 0;
    if (!(std::ifstream("/proc/sys/net/core/rmem_max") >> limit) || limit <= 0) {
        return std::nullopt;
    }
    // The cap keeps the narrowing to int valid and leaves the doubled figure within int as well.
    return static_cast<int>(std::min<long>(limit, std::numeric_limits<int>::max() / 2));
}

void ReadArrival(msghdr& message, ReceivedDatagram& received) {
    // Without an IP_PKTINFO message the arrival fields keep their defaults of 0.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            received.interfaceIndex = static_cast<unsigned>(info.ipi_ifindex);
            std::memcpy(received.localAddress.data(), &info.ipi_spec_dst, 4);
        }
    }
}

} // namespace

UdpSocket::~UdpSocket() {
    Close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this test a self-move would close the very descriptor it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int UdpSocket::Open() {
    // Options and binding belong to the old descriptor and go with it. If socket fails, m_fd is -1
    // and isOpen is false.
    Close();
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return ResultOf(m_fd);
}

void UdpSocket::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        // The reset makes a second Close harmless; the number may by then belong to another
        // descriptor.
        m_fd = -1;
    }
}

int UdpSocket::BindToInterface(unsigned interfaceIndex) {
    return SetIntOption(m_fd, SOL_SOCKET, SO_BINDTOIFINDEX, static_cast<int>(interfaceIndex));
}

int UdpSocket::Bind(const Endpoint& local) {
    const sockaddr_in address = ToSockaddr(local);
    return ResultOf(bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int UdpSocket::SetBroadcast(bool on) {
    return SetIntOption(m_fd, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

int UdpSocket::SetReuseAddress(bool on) {
    return SetIntOption(m_fd, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

int UdpSocket::ReportArrival() {
    return SetIntOption(m_fd, IPPROTO_IP, IP_PKTINFO, 1);
}

// The kernel reports twice what was requested, so half the reported size is compared with a
// request. A queue reported as 425984 matches a request of 212992, and asking for 200000 returns
// at once.
int UdpSocket::GrowReceiveBuffer(int bytes) {
    const int before = ReceiveBufferBytes();
    if (before / 2 >= bytes) {
        return before;
    }
    if (SetIntOption(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, bytes) != 0) {
        // Unforced, the kernel cuts the request to rmem_max, which may be far below the
        // default queue: ask only when the cut request still grows it.
        const std::optional<int> limit = ReceiveBufferLimit();
        // With 425984 reported and a limit of 212992, a request for 1000000 would be cut to
        // 212992, which is no gain, so none is made.
        if (limit && std::min(bytes, *limit) > before / 2) {
            SetIntOption(m_fd, SOL_SOCKET, SO_RCVBUF, bytes);
        }
    }
    // Reading the size back shows what a refused or cut request really left, so the result of the
    // unforced request needs no check.
    return ReceiveBufferBytes();
}

int UdpSocket::ReceiveBufferBytes() const {
    int bytes = 0;
    socklen_t length = sizeof bytes;
    return getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length) == 0 ? bytes : 0;
}

std::optional<std::uint32_t> UdpSocket::DroppedDatagrams() const {
    std::uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    // The length tells how much the kernel wrote. An answer that ends before the drop counter must
    // not pass the array's initial zero off as a count.
    if (getsockopt(m_fd, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 ||
        length <= SK_MEMINFO_DROPS * sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    return memory[SK_MEMINFO_DROPS];
}

int UdpSocket::SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination) const {
    return Send(m_fd, datagram, destination, nullptr);
}

int UdpSocket::SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination,
                      const SendVia& via) const {
    return Send(m_fd, datagram, destination, &via);
}

ReceivedDatagram UdpSocket::Receive(std::span<std::uint8_t> buffer) const {
    sockaddr_in from{};
    iovec data{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ReceivedDatagram received;
    ssize_t result;
    do {
        // MSG_DONTWAIT covers this call alone and leaves the descriptor's own mode as it is.
        result = recvmsg(m_fd, &message, MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        received.error = errno;
        return received;
    }
    // A result of 0 is an empty datagram, not an end of stream, and counts as a success.
    received.size = static_cast<std::size_t>(result);
    received.truncated = (message.msg_flags & MSG_TRUNC) != 0;
    received.sender = FromSockaddr(from);
    ReadArrival(message, received);
    return received;
}

} // namespace nimbrax::platform
