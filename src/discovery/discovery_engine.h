#pragma once

#include "discovery/device_table.h"
#include "discovery/notification.h"
#include "discovery/receiver.h"
#include "discovery/send_result.h"
#include "discovery/socket_failure.h"
#include "platform/pause.h"
#include "platform/udp_socket.h"
#include "protocol/bytes.h"
#include "protocol/device_family.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrax::discovery {

// The receive queue each family socket asks for (the kernel books twice it): a burst of 5,000
// of the longest replies, at the few kilobytes a network card books for each, waits there
// while the receiver catches up.
inline constexpr int kWantedReceiveQueueBytes = 8 << 20;

// The family sockets, receivers and device tables of one adapter. Every method runs on the
// owner's thread; only the receivers run elsewhere, and they reach the owner through the
// notification callback. Several engines may live at once, each on its own adapter.
class DiscoveryEngine {
public:
    static constexpr std::chrono::milliseconds kFindStopWait{200};
    static constexpr std::chrono::milliseconds kFindSettle{300};
    static constexpr std::chrono::milliseconds kShutdownStopWait{100};

    explicit DiscoveryEngine(Notify notify, platform::Pause& pause = platform::SystemPause());
    // Ends every receiver and closes every socket, without the prescribed waits.
    ~DiscoveryEngine();
    DiscoveryEngine(const DiscoveryEngine&) = delete;
    DiscoveryEngine& operator=(const DiscoveryEngine&) = delete;

    // Creates the family sockets in family order; stops at the first that fails. Call once.
    std::optional<SocketFailure> Startup();
    // Ties every open, unbound family socket to the adapter holding adapterText's address
    // (the interface named interfaceName when it holds it, else the first that does) and
    // binds it to the family port; "0.0.0.0" binds every interface.
    void BindFamilySockets(std::string_view adapterText, std::string_view interfaceName = {});
    // Ends the receivers, closes every socket and creates all four anew (unbound). A socket
    // that cannot be created stays closed; the first such failure is returned.
    std::optional<SocketFailure> RecreateFamilySockets();
    // Sends to 255.255.255.255 at the family port from the adapter's address and the family
    // port; for the every-address adapter, on every interface that can broadcast. For finds:
    // a command for one device goes through SendToDevice.
    SendResult BroadcastToFamily(protocol::DeviceFamily family, protocol::ByteView datagram);
    // Sends a command for one device by broadcast (a device with a wrong address is reached
    // too), on the interface its reply came in on and nowhere else.
    SendResult SendToDevice(protocol::DeviceFamily family, const ReplyOrigin& origin,
                            protocol::ByteView datagram);
    // Ends the family's receiver, waits, then runs StartFind. NoSocket, doing nothing, when
    // the family has no open socket.
    SendResult FindDevices(protocol::DeviceFamily family);
    // The part of a find after its waits, for an owner that spends the waits as timers of its
    // own. A socket whose interface was deleted (unplugged) is first bound again to the
    // interface that now holds the adapter; when none does, the result is AdapterGone and no
    // receiver starts. Then a fresh receiver over an empty table, and the find command; the
    // result is that of its send (NotBound or SendFailed: the receiver runs, nothing left).
    // NoSocket, doing nothing, when the family has no open socket.
    SendResult StartFind(protocol::DeviceFamily family);
    // Ends the family's receiver if one runs; the wait is spent only when it was running.
    void StopReceiver(protocol::DeviceFamily family, std::chrono::milliseconds wait);
    // Ends every receiver and closes every socket, with the prescribed waits.
    void ShutdownDiscovery(std::chrono::milliseconds closeWait);
    // Ends the family's receiver and closes its socket, without waits: for an owner that spends
    // the waits of its shutdown as timers of its own.
    void CloseSocket(protocol::DeviceFamily family);

    bool IsSocketOpen(protocol::DeviceFamily family) const;
    bool IsBound(protocol::DeviceFamily family) const;
    bool IsReceiverRunning(protocol::DeviceFamily family) const;
    // The receive queue the family socket was granted at its bind, in bytes as the kernel
    // books them; 0 while it is not bound.
    int ReceiveQueueBytes(protocol::DeviceFamily family) const;
    // Datagrams the kernel dropped for the family socket since its last find started,
    // because its queue was full: replies lost to this find (or junk, under a flood).
    std::uint32_t LostReplies(protocol::DeviceFamily family) const;
    const DeviceTable& Table(protocol::DeviceFamily family) const;
    DeviceTable& Table(protocol::DeviceFamily family);

private:
    struct FamilyState {
        explicit FamilyState(protocol::DeviceFamily family)
            : table(family) {}
        platform::UdpSocket socket;
        bool bound = false;
        std::optional<platform::SendVia> via; // none: bound to every interface
        std::string interfaceName;            // of via's interface, when it was bound
        int receiveQueueBytes = 0;
        std::uint32_t dropsAtFindStart = 0;
        std::unique_ptr<Receiver> receiver;
        DeviceTable table;
    };

    FamilyState& State(protocol::DeviceFamily family);
    const FamilyState& State(protocol::DeviceFamily family) const;
    bool BindFamily(FamilyState& state, std::uint16_t port, std::optional<unsigned> interfaceIndex,
                    const platform::Ipv4& address);
    // Binds the family socket again when its interface was deleted; what keeps the find from
    // running when that fails (no interface holds the adapter now, say).
    std::optional<SendResult> FollowAdapterInterface(protocol::DeviceFamily family);
    bool IsInterfaceGone(const FamilyState& state) const;
    void CloseFamily(FamilyState& state);

    Notify m_notify;
    platform::Pause& m_pause;
    std::array<FamilyState, 4> m_families;
};

} // namespace nimbrax::discovery
