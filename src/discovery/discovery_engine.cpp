#include "discovery/discovery_engine.h"

#include "discovery/bind_address.h"
#include "discovery/engine_lines.h"
#include "platform/debug_output.h"
#include "platform/network_interfaces.h"
#include "protocol/datagram_classifier.h"
#include "protocol/display_format.h"
#include "report/terminal_text.h"

#include <cerrno>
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

SendResult SendOutcomeOf(int error) {
    return error == 0 ? SendResult{SendResult::Outcome::Sent}
                      : SendResult{SendResult::Outcome::SendFailed, error};
}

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

void DiscoveryEngine::BindFamilySockets(std::string_view adapterText,
                                        std::string_view interfaceName) {
    const std::optional<protocol::Ipv4Address> address = BindAddressOf(adapterText);
    std::optional<unsigned> interfaceIndex;
    bool usable = address.has_value();
    if (usable && *address != platform::kAnyAddress) {
        // Several interfaces may hold the address: the one the chosen adapter names wins.
        interfaceIndex = platform::InterfaceIndexOf(*address, interfaceName);
        usable = interfaceIndex.has_value(); // an address of no local interface binds nowhere
    }
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const bool bound =
            usable && BindFamily(State(family), Traits(family).port, interfaceIndex, *address);
        if (family == DeviceFamily::Server) {
            std::string line(bound ? engine_lines::kBindSuccess : engine_lines::kBindError);
            // The adapter text may come from a profile file someone edited.
            line += report::EscapeControls(adapterText);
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
    // The window, the command line and the exporter may listen on one adapter at once: each
    // gets every broadcast reply, and a unicast reply reaches the socket bound last.
    state.socket.SetReuseAddress(true);
    if (state.socket.Bind({platform::kAnyAddress, port}) != 0) {
        return false;
    }
    // Each reply remembers its interface, so that commands for its device leave there only.
    state.socket.ReportArrival();
    // Thousands of devices answer a find within milliseconds; the default queue holds about
    // 160 replies, so the rest would be dropped before the receiver runs. Best effort.
    state.receiveQueueBytes = state.socket.GrowReceiveBuffer(kWantedReceiveQueueBytes);
    state.bound = true;
    if (interfaceIndex) {
        state.via = platform::SendVia{*interfaceIndex, address};
        state.interfaceName = platform::InterfaceNameOf(*interfaceIndex).value_or("");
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
    state.interfaceName.clear();
    state.receiveQueueBytes = 0;
    state.dropsAtFindStart = 0;
}

SendResult DiscoveryEngine::BroadcastToFamily(DeviceFamily family, protocol::ByteView datagram) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return {SendResult::Outcome::NoSocket};
    }
    if (!state.bound) {
        return {SendResult::Outcome::NotBound};
    }
    state.socket.SetBroadcast(true);
    const platform::Endpoint destination{platform::kLimitedBroadcast, Traits(family).port};
    if (state.via) {
        if (IsInterfaceGone(state)) {
            return {SendResult::Outcome::AdapterGone};
        }
        return SendOutcomeOf(state.socket.SendTo(datagram, destination, *state.via));
    }
    // The every-address adapter hears every LAN, so its finds go to every LAN too.
    SendResult result = SendOutcomeOf(ENETUNREACH);
    for (const platform::SendVia& via : EveryBroadcastInterface()) {
        const SendResult sent = SendOutcomeOf(state.socket.SendTo(datagram, destination, via));
        if (sent || !result) {
            result = sent;
        }
    }
    return result;
}

SendResult DiscoveryEngine::SendToDevice(DeviceFamily family, const ReplyOrigin& origin,
                                         protocol::ByteView datagram) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return {SendResult::Outcome::NoSocket};
    }
    if (!state.bound) {
        return {SendResult::Outcome::NotBound};
    }
    if (state.via) {
        // A socket tied to the adapter's interface heard the device there and nowhere else.
        return BroadcastToFamily(family, datagram);
    }
    if (origin.interfaceIndex == 0) {
        return SendOutcomeOf(ENODEV);
    }
    state.socket.SetBroadcast(true);
    const platform::Endpoint destination{platform::kLimitedBroadcast, Traits(family).port};
    return SendOutcomeOf(state.socket.SendTo(
        datagram, destination, platform::SendVia{origin.interfaceIndex, origin.localAddress}));
}

SendResult DiscoveryEngine::FindDevices(DeviceFamily family) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return {SendResult::Outcome::NoSocket};
    }
    if (state.receiver) {
        StopReceiver(family, kFindStopWait);
    }
    m_pause.Sleep(kFindSettle);
    return StartFind(family);
}

SendResult DiscoveryEngine::StartFind(DeviceFamily family) {
    FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return {SendResult::Outcome::NoSocket};
    }
    // A receiver still running here would store into the table being zeroed: it ends first.
    state.receiver.reset();
    // On this thread, before the new receiver exists: no reader or writer races the zeroing.
    state.table.Clear();
    if (const std::optional<SendResult> stopped = FollowAdapterInterface(family)) {
        return *stopped;
    }
    state.dropsAtFindStart = state.socket.DroppedDatagrams().value_or(0);
    state.receiver = std::make_unique<Receiver>(family, state.socket, state.table, m_notify);
    const bool server = family == DeviceFamily::Server;
    if (server) {
        platform::WriteDebugLine(engine_lines::kSendFind);
    }
    const SendResult sent = BroadcastToFamily(family, protocol::FindCommand(family));
    if (server) {
        platform::WriteDebugLine(engine_lines::kFindSent);
    }
    return sent;
}

bool DiscoveryEngine::IsInterfaceGone(const FamilyState& state) const {
    // A deleted interface's index is not handed out again at once; a re-created interface
    // comes back under a new one.
    return state.via && platform::InterfaceNameOf(state.via->interfaceIndex) != state.interfaceName;
}

std::optional<SendResult> DiscoveryEngine::FollowAdapterInterface(DeviceFamily family) {
    FamilyState& state = State(family);
    if (!IsInterfaceGone(state)) {
        return std::nullopt;
    }
    const platform::SendVia old = *state.via;
    const std::string name = state.interfaceName;
    const std::string adapter =
        protocol::FormatIpv4(old.source) + " " + report::EscapeControls(name);
    const std::optional<unsigned> now = platform::InterfaceIndexOf(old.source, name);
    if (!now) {
        platform::WriteDebugLine(std::string(engine_lines::kAdapterGone) + adapter);
        return SendResult{SendResult::Outcome::AdapterGone};
    }
    // The socket is tied to the dead interface and keeps its port: a fresh one takes both.
    if (const int error = state.socket.Open()) {
        CloseFamily(state);
        return SendResult{SendResult::Outcome::NoSocket, error};
    }
    state.bound = false;
    state.via.reset();
    if (!BindFamily(state, Traits(family).port, now, old.source)) {
        // Tried again at the next find.
        state.via = old;
        state.interfaceName = name;
        platform::WriteDebugLine(std::string(engine_lines::kRebindError) + adapter);
        return SendResult{SendResult::Outcome::NotBound};
    }
    platform::WriteDebugLine(std::string(engine_lines::kRebindSuccess) + adapter);
    return std::nullopt;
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

int DiscoveryEngine::ReceiveQueueBytes(DeviceFamily family) const {
    return State(family).receiveQueueBytes;
}

std::uint32_t DiscoveryEngine::LostReplies(DeviceFamily family) const {
    const FamilyState& state = State(family);
    if (!state.socket.isOpen()) {
        return 0;
    }
    // The kernel's count only grows (modulo 2^32, which the subtraction follows).
    return state.socket.DroppedDatagrams().value_or(state.dropsAtFindStart) -
           state.dropsAtFindStart;
}

const DeviceTable& DiscoveryEngine::Table(DeviceFamily family) const {
    return State(family).table;
}

DeviceTable& DiscoveryEngine::Table(DeviceFamily family) {
    return State(family).table;
}

} // namespace nimbrax::discovery
