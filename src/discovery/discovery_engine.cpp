#include "discovery/discovery_engine.h"

#include "discovery/bind_address.h"
#include "platform/adapter_query.h"
#include "platform/debug_output.h"
#include "protocol/datagram_classifier.h"

#include <net/if.h>
#include <string>
#include <vector>

namespace nimbrax::discovery {

using protocol::DeviceFamily;
using protocol::Traits;

namespace {

std::vector<platform::SendVia> EveryBroadcastInterface() {
    std::vector<platform::SendVia> interfaces;
    for (const platform::Adapter& adapter :
         platform::QueryAdapters().value_or(std::vector<platform::Adapter>{})) {
        const bool usable = (adapter.flags & IFF_UP) && (adapter.flags & IFF_BROADCAST) &&
                            !(adapter.flags & IFF_LOOPBACK) &&
                            adapter.address != platform::kAnyAddress;
        if (usable) {
            interfaces.push_back({adapter.index, adapter.address});
        }
    }
    return interfaces;
}

constexpr int kReceiveBufferBytes = 4 << 20;

} // namespace

DiscoveryEngine::DiscoveryEngine(Notify notify, platform::Pause& pause)
    : m_notify(std::move(notify))
    , m_pause(pause)
    , m_families{FamilyState(DeviceFamily::Server), FamilyState(DeviceFamily::UB),
                 FamilyState(DeviceFamily::UB3), FamilyState(DeviceFamily::UBQuin)} {}

DiscoveryEngine::~DiscoveryEngine() {
    for (FamilyState& state : m_families) {
        CloseFamily(state);
    }
}

DiscoveryEngine::FamilyState& DiscoveryEngine::State(DeviceFamily family) {
    return m_families[protocol::FamilyIndex(family)];
}

const DiscoveryEngine::FamilyState& DiscoveryEngine::State(DeviceFamily family) const {
    return m_families[protocol::FamilyIndex(family)];
}

std::optional<SocketFailure> DiscoveryEngine::Startup() {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        if (const int error = State(family).socket.Open()) {
            return SocketFailure{family, error};
        }
    }
    return std::nullopt;
}

void DiscoveryEngine::BindFamilySockets(std::string_view adapterText) {
    const std::optional<protocol::Ipv4Address> address = BindAddressOf(adapterText);
    std::optional<unsigned> interfaceIndex;
    bool usable = address.has_value();
    if (usable && *address != platform::kAnyAddress) {
        interfaceIndex = platform::InterfaceIndexOf(*address);
        usable = interfaceIndex.has_value(); // an address of no local interface binds nowhere
    }
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const bool bound =
            usable && BindFamily(State(family), Traits(family).port, interfaceIndex, *address);
        if (family == DeviceFamily::Server) {
            std::string line = bound ? "HHHHHHHHHHHHH Bind Success............. "
                                     : "HHHHHHHHHHHHH Bind Error............. ";
            line += adapterText;
            platform::WriteDebugLine(line);
        }
    }
}

bool DiscoveryEngine::BindFamily(FamilyState& state, std::uint16_t port,
                                 std::optional<unsigned> interfaceIndex,
                                 const platform::Ipv4& address) {
    // A bound socket keeps its port; moving it to another interface would split the two.
    if (!state.socket.isOpen() || state.bound) {
        return false;
    }
    if (interfaceIndex && state.socket.BindToInterface(*interfaceIndex) != 0) {
        return false;
    }
    if (state.socket.Bind({platform::kAnyAddress, port}) != 0) {
        return false;
    }
    // Hundreds of devices answer a find within milliseconds; the default queue holds about
    // 160 replies, so the rest would be dropped before the receiver runs. Best effort.
    state.socket.SetReceiveBuffer(kReceiveBufferBytes);
    state.bound = true;
    if (interfaceIndex) {
        state.via = platform::SendVia{*interfaceIndex, address};
    }
    return true;
}

std::optional<SocketFailure> DiscoveryEngine::RecreateFamilySockets() {
    for (FamilyState& state : m_families) {
        CloseFamily(state);
    }
    std::optional<SocketFailure> failure;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const int error = State(family).socket.Open();
        if (error != 0 && !failure) {
            failure = SocketFailure{family, error};
        }
    }
    return failure;
}

void DiscoveryEngine::CloseFamily(FamilyState& state) {
    // close() does not wake a thread blocked on the socket: the receiver goes first.
    state.receiver.reset();
    state.socket.Close();
    state.bound = false;
    state.via.reset();
}

bool DiscoveryEngine::BroadcastToFamily(DeviceFamily family, protocol::ByteView datagram) {
    FamilyState& state = State(family);
    if (!state.bound) {
        return false;
    }
    state.socket.SetBroadcast(true);
    const platform::Endpoint destination{platform::kLimitedBroadcast, Traits(family).port};
    if (state.via) {
        return state.socket.SendTo(datagram, destination, *state.via) == 0;
    }
    // The every-address adapter hears every LAN, so it speaks to every LAN too.
    bool sent = false;
    for (const platform::SendVia& via : EveryBroadcastInterface()) {
        sent = state.socket.SendTo(datagram, destination, via) == 0 || sent;
    }
    return sent;
}

bool DiscoveryEngine::FindDevices(DeviceFamily family) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return false;
    }
    if (state.receiver) {
        StopReceiver(family, kFindStopWait);
    }
    m_pause.Sleep(kFindSettle);
    return StartFind(family);
}

bool DiscoveryEngine::StartFind(DeviceFamily family) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return false;
    }
    // A receiver still running here would store into the table being zeroed: it ends first.
    state.receiver.reset();
    // On this thread, before the new receiver exists: no reader or writer races the zeroing.
    state.table.Clear();
    state.receiver = std::make_unique<Receiver>(family, state.socket, state.table, m_notify);
    const bool server = family == DeviceFamily::Server;
    if (server) {
        platform::WriteDebugLine("HHHHHHHHHHHHH Send G command.............");
    }
    BroadcastToFamily(family, protocol::FindCommand(family));
    if (server) {
        platform::WriteDebugLine("HHHHHHHHHHHHH Send G command.............2");
    }
    return true;
}

void DiscoveryEngine::StopReceiver(DeviceFamily family, std::chrono::milliseconds wait) {
    std::unique_ptr<Receiver>& receiver = State(family).receiver;
    if (!receiver) {
        return;
    }
    if (receiver->isRunning()) {
        receiver->RequestStop();
        m_pause.Sleep(wait);
    }
    receiver.reset();
}

void DiscoveryEngine::ShutdownDiscovery(std::chrono::milliseconds closeWait) {
    for (DeviceFamily family : protocol::kFamilyOrder) {
        FamilyState& state = State(family);
        if (state.socket.isOpen()) {
            StopReceiver(family, kShutdownStopWait);
            m_pause.Sleep(closeWait);
        }
        CloseFamily(state);
    }
}

void DiscoveryEngine::CloseSocket(DeviceFamily family) {
    CloseFamily(State(family));
}

bool DiscoveryEngine::IsSocketOpen(DeviceFamily family) const {
    return State(family).socket.isOpen();
}

bool DiscoveryEngine::IsBound(DeviceFamily family) const {
    return State(family).bound;
}

bool DiscoveryEngine::IsReceiverRunning(DeviceFamily family) const {
    const FamilyState& state = State(family);
    return state.receiver && state.receiver->isRunning();
}

const DeviceTable& DiscoveryEngine::Table(DeviceFamily family) const {
    return State(family).table;
}

DeviceTable& DiscoveryEngine::Table(DeviceFamily family) {
    return State(family).table;
}

} // namespace nimbrax::discovery
