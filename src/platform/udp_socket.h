#pragma once

#include "platform/ipv4.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace nimbrax::platform {

// Where a datagram leaves: the interface and the source address it carries.
struct SendVia {
    unsigned interfaceIndex = 0;
    Ipv4 source{};
};

struct ReceivedDatagram {
    std::size_t size = 0;   // bytes copied into the buffer
    bool truncated = false; // the datagram was longer than the buffer; the rest is lost
    Endpoint sender;
    // Where it came in, once ReportArrival is on: the interface, and the local address the
    // kernel would answer from on it.
    unsigned interfaceIndex = 0;
    Ipv4 localAddress{};
    int error = 0; // errno of a failed receive; EAGAIN when nothing was waiting
};

// One IPv4 datagram socket. Calls return 0 or the errno value of the failure.
class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int Open();
    void Close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Must come before Bind: afterwards the port would stay tied to the old interface.
    int BindToInterface(unsigned interfaceIndex);
    int Bind(const Endpoint& local);
    int SetBroadcast(bool on);
    int SetReuseAddress(bool on);
    // Every datagram received afterwards tells the interface and local address it came in on.
    int ReportArrival();
    // Asks for a receive queue of `bytes` (the value handed to the kernel, which books twice
    // it): beyond net.core.rmem_max only with the privilege to force it. Never leaves the
    // queue smaller than it was. Returns the queue the socket holds afterwards, in bytes as
    // the kernel books them.
    int GrowReceiveBuffer(int bytes);
    int ReceiveBufferBytes() const;
    // How many datagrams the kernel dropped for this socket since it was created (its
    // queue was full); nothing when the system cannot tell.
    std::optional<std::uint32_t> DroppedDatagrams() const;

    int SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination) const;
    int SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination,
               const SendVia& via) const;
    // Never blocks: with nothing waiting, error is EAGAIN.
    ReceivedDatagram Receive(std::span<std::uint8_t> buffer) const;

private:
    int m_fd = -1;
};

} // namespace nimbrax::platform
