#include "discovery/receiver.h"

#include "discovery/receiver_lines.h"
#include "platform/debug_output.h"
#include "protocol/datagram_classifier.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace nimbrax::discovery {

using protocol::DatagramKind;

Receiver::Receiver(protocol::DeviceFamily family, const platform::UdpSocket& socket,
                   DeviceTable& table, const Notify& notify)
    : m_family(family)
    , m_socket(socket)
    , m_table(table)
    , m_notify(notify)
    , m_buffer(protocol::Traits(family).receiveLength) {
    if (!m_wake.isValid()) {
        return;
    }
    m_running.store(true, std::memory_order_release);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_running.store(false, std::memory_order_release);
    }
}

Receiver::~Receiver() {
    RequestStop();
    Join();
}

void Receiver::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Receiver::Run() {
    const ReceiverLines& lines = LinesOf(m_family);
    for (;;) {
        if (platform::WaitReadableOrWoken(m_socket.fd(), m_wake) !=
            platform::WaitOutcome::Readable) {
            break;
        }
        const platform::ReceivedDatagram datagram = m_socket.Receive(m_buffer);
        if (datagram.error == EAGAIN) {
            continue;
        }
        if (datagram.error != 0) {
            break;
        }
        Handle(datagram);
    }
    platform::WriteDebugLine(lines.exit);
    m_running.store(false, std::memory_order_release);
}

void Receiver::Handle(const platform::ReceivedDatagram& datagram) {
    // One stray datagram from the LAN must not end discovery: too long, or empty, is dropped.
    if (datagram.truncated || datagram.size == 0) {
        return;
    }
    const protocol::ByteView bytes(m_buffer.data(), datagram.size);
    const protocol::Classification kind = protocol::ClassifyDatagram(m_family, bytes);
    switch (kind.kind) {
    case DatagramKind::FindReply:
        platform::WriteDebugLine(LinesOf(m_family).findReply);
        StoreReply(bytes, {datagram.interfaceIndex, datagram.localAddress, datagram.sender});
        return;
    case DatagramKind::Acknowledgement:
        platform::WriteDebugLine(AcknowledgementLine(m_family, kind.ack));
        if (m_family == protocol::DeviceFamily::Server) {
            m_notify(m_family, kServerAcknowledged);
        }
        return;
    case DatagramKind::Quit:
        // Receivers end by their wake event only: the same bytes from anywhere, this PC's
        // loopback included, are ignored.
    case DatagramKind::Ignored:
        return;
    }
}

void Receiver::StoreReply(protocol::ByteView reply, const ReplyOrigin& origin) {
    const StoreOutcome outcome = m_table.Store(reply, origin);
    if (outcome == StoreOutcome::Duplicate) {
        return;
    }
    if (outcome == StoreOutcome::Full && !m_saidFull) {
        m_saidFull = true;
        platform::WriteDebugLine(std::string(LinesOf(m_family).tableFull) +
                                 std::to_string(m_table.count()));
    }
    // A device the full table cannot hold is announced too: the owner may say so. So is a second
    // host answering for a stored MAC.
    m_notify(m_family, kFindReplyArrived);
}

} // namespace nimbrax::discovery
