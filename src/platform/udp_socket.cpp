#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace nimbrax::platform {
namespace {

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

int ResultOf(long result) {
    return result < 0 ? errno : 0;
}

int SetIntOption(int fd, int level, int name, int value) {
    return ResultOf(setsockopt(fd, level, name, &value, sizeof value));
}

int Send(int fd, std::span<const std::uint8_t> datagram, const Endpoint& destination,
         const SendVia* via) {
    sockaddr_in to = ToSockaddr(destination);
    iovec data{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (via != nullptr) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = static_cast<int>(via->interfaceIndex);
        std::memcpy(&info.ipi_spec_dst, via->source.data(), 4);
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    return ResultOf(sendmsg(fd, &message, MSG_NOSIGNAL));
}

} // namespace

UdpSocket::~UdpSocket() {
    Close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int UdpSocket::Open() {
    Close();
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return ResultOf(m_fd);
}

void UdpSocket::Close() {
    if (m_fd >= 0) {
        close(m_fd);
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

int UdpSocket::SetReceiveBuffer(int bytes) {
    if (SetIntOption(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, bytes) == 0) {
        return 0;
    }
    return SetIntOption(m_fd, SOL_SOCKET, SO_RCVBUF, bytes);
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
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    ReceivedDatagram received;
    ssize_t result;
    do {
        result = recvmsg(m_fd, &message, MSG_DONTWAIT);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        received.error = errno;
        return received;
    }
    received.size = static_cast<std::size_t>(result);
    received.truncated = (message.msg_flags & MSG_TRUNC) != 0;
    received.sender = FromSockaddr(from);
    return received;
}

} // namespace nimbrax::platform
