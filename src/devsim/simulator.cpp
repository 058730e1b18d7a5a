#include "devsim/simulator.h"

#include "devsim/device_commands.h"
#include "devsim/forged_devices.h"
#include "platform/network_interfaces.h"
#include "platform/udp_socket.h"
#include "protocol/display_format.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <net/if.h>
#include <poll.h>
#include <queue>
#include <random>
#include <sys/signalfd.h>
#include <unistd.h>

namespace nimbrax::devsim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReceiveBufferBytes = 4 << 20;
using protocol::Byte;
using protocol::DeviceFamily;

struct Place {
    unsigned interfaceIndex = 0;
    platform::Ipv4 address{};
    platform::Ipv4 source{}; // what answers carry: the address, or the one --source names
};

struct FamilySocket {
    DeviceFamily family;
    platform::UdpSocket socket;
};

struct PendingSend {
    Clock::time_point due;
    std::size_t order; // keeps answers that fall due together in the order they were made
    std::size_t socketIndex;
    std::vector<Byte> datagram;
    platform::Endpoint destination;

    bool operator>(const PendingSend& other) const {
        return due != other.due ? due > other.due : order > other.order;
    }
};

std::optional<Place> FindInterface(const SimulatorOptions& options, std::string& error) {
    if (!options.address.empty()) {
        const auto address = protocol::ParseIpv4(options.address);
        const auto index = address ? platform::InterfaceIndexOf(*address) : std::nullopt;
        if (!index) {
            error = "no local interface has the address " + options.address;
            return std::nullopt;
        }
        return Place{*index, *address, *address};
    }
    const auto adapters = platform::QueryAdapters();
    if (adapters) {
        for (const platform::Adapter& adapter : *adapters) {
            if (adapter.name == options.interfaceName) {
                return Place{adapter.index, adapter.address, adapter.address};
            }
        }
    }
    error = "no interface named " + options.interfaceName;
    return std::nullopt;
}

// A device with an address outside the LAN's network answers from that address.
std::optional<Place> FindPlace(const SimulatorOptions& options, std::string& error) {
    auto place = FindInterface(options, error);
    if (!place || options.source.empty()) {
        return place;
    }
    const auto source = protocol::ParseIpv4(options.source);
    if (!source || platform::InterfaceIndexOf(*source) != place->interfaceIndex) {
        error = "--source " + options.source + " is not an address of the devices' interface";
        return std::nullopt;
    }
    place->source = *source;
    return place;
}

std::vector<DeviceFamily> FamiliesServed(const SimulatorOptions& options,
                                         const std::vector<SimulatedDevice>& devices) {
    std::vector<DeviceFamily> families;
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const bool asked = std::ranges::find(options.families, family) != options.families.end();
        const bool recorded = std::ranges::any_of(
            devices, [family](const SimulatedDevice& d) { return d.family == family; });
        if (asked || recorded) {
            families.push_back(family);
        }
    }
    return families;
}

class Simulator {
public:
    Simulator(const SimulatorOptions& options, std::vector<SimulatedDevice> devices,
              std::ostream& out)
        : m_options(options)
        , m_devices(std::move(devices))
        , m_out(out)
        , m_random(options.seed) {}

    int Run() {
        std::string error;
        const auto place = FindPlace(m_options, error);
        if (!place) {
            std::cerr << "nimbrax-devsim: " << error << "\n";
            return 1;
        }
        m_place = *place;
        if (!OpenSockets()) {
            return 1;
        }
        const int signals = SignalDescriptor();
        if (signals < 0) {
            std::cerr << "nimbrax-devsim: cannot watch for SIGTERM: " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        std::string ready = "ready " + protocol::FormatIpv4(m_place.address);
        for (const FamilySocket& entry : m_sockets) {
            ready.append(" ")
                .append(protocol::Traits(entry.family).key)
                .append(":")
                .append(std::to_string(protocol::Traits(entry.family).port));
        }
        m_out << ready << " devices=" << m_devices.size() << std::endl;
        Loop(signals);
        close(signals);
        return 0;
    }

private:
    bool OpenSockets() {
        for (DeviceFamily family : FamiliesServed(m_options, m_devices)) {
            platform::UdpSocket socket;
            const std::uint16_t port = protocol::Traits(family).port;
            int error = socket.Open();
            // Several simulators may share one LAN and port, as devices do.
            error = error ? error : socket.SetReuseAddress(true);
            error = error ? error : socket.BindToInterface(m_place.interfaceIndex);
            error = error ? error : socket.Bind({platform::kAnyAddress, port});
            error = error ? error : socket.SetBroadcast(true);
            if (error != 0) {
                std::cerr << "nimbrax-devsim: cannot listen on port " << port << ": "
                          << std::strerror(error) << "\n";
                return false;
            }
            // Its own broadcast replies come back to it: a burst of hundreds would fill the
            // default queue, and the next command, a find say, would be dropped behind them.
            socket.GrowReceiveBuffer(kReceiveBufferBytes);
            m_sockets.push_back({family, std::move(socket)});
        }
        return true;
    }

    static int SignalDescriptor() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
            return -1;
        }
        return signalfd(-1, &set, SFD_CLOEXEC);
    }

    void Loop(int signals) {
        std::vector<pollfd> entries;
        entries.push_back({signals, POLLIN, 0});
        for (const FamilySocket& entry : m_sockets) {
            entries.push_back({entry.socket.fd(), POLLIN, 0});
        }
        for (;;) {
            SendDue();
            const int ready = poll(entries.data(), entries.size(), TimeoutMs());
            if (ready < 0 && errno != EINTR) {
                return;
            }
            if (entries[0].revents != 0) {
                return;
            }
            for (std::size_t i = 1; i < entries.size(); ++i) {
                if (entries[i].revents != 0) {
                    ReceiveOn(i - 1);
                }
            }
        }
    }

    int TimeoutMs() const {
        if (m_pending.empty()) {
            return -1;
        }
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(m_pending.top().due - Clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
    }

    void ReceiveOn(std::size_t socketIndex) {
        FamilySocket& entry = m_sockets[socketIndex];
        std::array<Byte, 2048> buffer{};
        const platform::ReceivedDatagram received = entry.socket.Receive(buffer);
        if (received.error != 0) {
            return;
        }
        const std::uint16_t port = protocol::Traits(entry.family).port;
        const bool ours =
            received.sender.address == m_place.address || received.sender.address == m_place.source;
        if (ours && received.sender.port == port) {
            return; // its own broadcast heard back
        }
        const protocol::ByteView datagram(buffer.data(), received.size);
        m_out << "rx " << protocol::Traits(entry.family).key << " "
              << protocol::FormatIpv4(received.sender.address) << ":" << received.sender.port << " "
              << protocol::FormatHex(datagram) << std::endl;
        if (m_options.forge) {
            ForgeCommandedDevice(entry.family, datagram, m_devices);
        }
        const CommandOutcome outcome =
            HandleDatagram(entry.family, datagram, m_devices, !m_options.ackOnly);
        if (!outcome.log.empty()) {
            m_out << outcome.log << std::endl;
        }
        if (outcome.taken != nullptr && m_options.quietAfterCommand) {
            outcome.taken->quiet = true;
        }
        if (outcome.find) {
            for (const SimulatedDevice& device : m_devices) {
                if (device.family == entry.family && !device.quiet) {
                    Schedule(socketIndex, device.reply, received.sender);
                }
            }
        }
        if (outcome.answer) {
            Schedule(socketIndex, *outcome.answer, received.sender);
        }
    }

    void Schedule(std::size_t socketIndex, std::vector<Byte> datagram,
                  const platform::Endpoint& sender) {
        auto wait = m_options.delay;
        if (m_options.jitter.count() > 0) {
            std::uniform_int_distribution<long> spread(0, m_options.jitter.count());
            wait += std::chrono::milliseconds(spread(m_random));
        }
        const platform::Endpoint destination =
            m_options.reply == ReplyMode::Unicast
                ? sender
                : platform::Endpoint{platform::kLimitedBroadcast,
                                     protocol::Traits(m_sockets[socketIndex].family).port};
        m_pending.push(
            {Clock::now() + wait, m_order++, socketIndex, std::move(datagram), destination});
    }

    void SendDue() {
        const auto now = Clock::now();
        while (!m_pending.empty() && m_pending.top().due <= now) {
            const PendingSend& send = m_pending.top();
            const platform::SendVia via{m_place.interfaceIndex, m_place.source};
            m_sockets[send.socketIndex].socket.SendTo(send.datagram, send.destination, via);
            m_pending.pop();
        }
    }

    const SimulatorOptions& m_options;
    std::vector<SimulatedDevice> m_devices;
    std::ostream& m_out;
    std::mt19937 m_random;
    Place m_place;
    std::vector<FamilySocket> m_sockets;
    std::priority_queue<PendingSend, std::vector<PendingSend>, std::greater<>> m_pending;
    std::size_t m_order = 0;
};

} // namespace

int RunSimulator(const SimulatorOptions& options, std::vector<SimulatedDevice> devices,
                 std::ostream& out) {
    return Simulator(options, std::move(devices), out).Run();
}

} // namespace nimbrax::devsim
