#pragma once

#include "platform/ipv4.h"

#include <cstddef>
#include <cstdint>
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
    // Beyond the system's limit only with the privilege to force it; otherwise capped there.
    int SetReceiveBuffer(int bytes);

    int SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination) const;
    int SendTo(std::span<const std::uint8_t> datagram, const Endpoint& destination,
               const SendVia& via) const;
    // Never blocks: with nothing waiting, error is EAGAIN.
    ReceivedDatagram Receive(std::span<std::uint8_t> buffer) const;

private:
    int m_fd = -1;
};

} // namespace nimbrax::platform
