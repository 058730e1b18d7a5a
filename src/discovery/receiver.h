#pragma once

#include "discovery/device_table.h"
#include "discovery/notification.h"
#include "platform/udp_socket.h"
#include "platform/wake_event.h"
#include "protocol/device_family.h"

#include <atomic>
#include <thread>
#include <vector>

namespace nimbrax::discovery {

// One family's receiver thread: stores find replies in the family's table and notifies the
// owner. Stopping never kills the thread: it waits on the socket and its own wake event.
class Receiver {
public:
    Receiver(protocol::DeviceFamily family, const platform::UdpSocket& socket, DeviceTable& table,
             const Notify& notify);
    ~Receiver(); // stops and joins
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // False when the thread could not be started; the family then collects nothing.
    bool isStarted() const { return m_thread.joinable(); }
    // False once the thread has ended by itself (a receive failure) or stopped.
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    void RequestStop() { m_wake.Signal(); }
    void Join();

private:
    void Run();
    void Handle(const platform::ReceivedDatagram& datagram);
    void StoreReply(protocol::ByteView reply, const ReplyOrigin& origin);

    protocol::DeviceFamily m_family;
    const platform::UdpSocket& m_socket;
    DeviceTable& m_table;
    const Notify& m_notify;
    std::vector<protocol::Byte> m_buffer;
    platform::WakeEvent m_wake;
    std::atomic<bool> m_running{false};
    bool m_saidFull = false; // this thread's
    std::thread m_thread;
};

} // namespace nimbrax::discovery
